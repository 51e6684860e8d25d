"""Nothing started through tests/in-netns reaches a server outside its
namespace that could send for it. Wine creates a program's sockets in its
wineserver: with a wineserver held open outside for the prefix, a Windows
program started inside must get a wineserver of its own, so that its
requests to 127.0.0.1:PORT reach a listener inside, and one on the host's
127.0.0.1:PORT receives nothing.

Usage: hermetic_test.py IN_NETNS WITH_X_SESSION CLOCK_EXE, outside any
namespace, with WINEPREFIX naming the prefix."""
import json
import os
import socket
import subprocess
import sys
import time
import unittest

IN_NETNS = WITH_X = CLOCK_EXE = None


def count_datagrams(listener, until):
    """Datagrams that reach listener before until(count) is true."""
    listener.settimeout(0.1)
    count = 0
    while not until(count):
        try:
            listener.recv(2048)
            count += 1
        except socket.timeout:
            pass
    return count


def inside(port, clock):
    """In the namespace: the clock asks 127.0.0.1:port, served by nobody
    but a listener here, for 3 s after its first request (the burst's next
    is 2 s later), or 30 s when none arrives."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.bind(("127.0.0.1", port))
    program = subprocess.Popen(["wine", clock, "--server", f"127.0.0.1:{port}"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = [time.monotonic() + 30]

    def until(count):
        if count == 1 and deadline[0] - time.monotonic() > 3:
            deadline[0] = time.monotonic() + 3
        return time.monotonic() > deadline[0]

    arrived = count_datagrams(listener, until)
    program.kill()
    program.wait(timeout=10)
    subprocess.run(["wineserver", "-k"], capture_output=True, timeout=30)
    print(json.dumps({"inside": arrived}))


class HermeticTest(unittest.TestCase):
    def test_a_wine_program_inside_never_sends_from_outside(self):
        # A wineserver of the prefix, held open outside as one lingers
        # after any wine program run outside.
        subprocess.run(["wineserver", "-p"], check=True, timeout=30)
        try:
            host = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            host.bind(("127.0.0.1", 0))
            port = host.getsockname()[1]
            run = subprocess.Popen([IN_NETNS, WITH_X, sys.executable, os.path.abspath(__file__),
                                    "--inside", str(port), CLOCK_EXE],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            leaked = count_datagrams(host, lambda count: run.poll() is not None)
            out, errors = run.communicate(timeout=60)
            host.close()
        finally:
            subprocess.run(["wineserver", "-k"], capture_output=True, timeout=30)
        self.assertEqual(run.returncode, 0, errors)
        self.assertEqual(leaked, 0, "datagrams sent from the host's network")
        # The program did ask, from inside.
        self.assertGreater(json.loads(out.splitlines()[-1])["inside"], 0, errors)


if __name__ == "__main__":
    if sys.argv[1] == "--inside":
        inside(int(sys.argv[2]), sys.argv[3])
        sys.exit(0)
    IN_NETNS, WITH_X, CLOCK_EXE = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main(verbosity=2)
