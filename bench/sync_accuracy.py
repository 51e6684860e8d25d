"""How exact the clock's sync is over links that are not loopback, beside
ntpdig and chronyd -Q over the same links in the same run.

A server answers with the system's own time (so the true offset is 0), and
a relay of this script's own on 127.0.0.3:123 delays each datagram, and may
drop it, independently in each direction, by one of the profiles below.
For each profile it runs SYNCS syncs of the clock (sync_probe: the clock's
burst and time rules, an hour apart as the rules see it), then ntpdig -p 4
and chronyd -Q as many times, and prints the median, p95 and largest
|offset error|, the requests sent, the failed syncs and the time to the
first answer. Run inside a network namespace of its own, where nothing
leaves the machine and the addresses are free:

    tests/in-netns python3 bench/sync_accuracy.py build/bench/sync_probe \\
        .deps/chrony/usr/sbin/chronyd .deps/ntpdig [SYNCS [QUERIES [PROFILE,...]]]

QUERIES (8 unless given) is the clock's burst: 1 measures one query a sync.
PROFILE names the profiles to run (all unless given), e.g. home,"heavy tail".

Neither chronyd (-x, and -Q only measures) nor ntpdig (neither -S nor -s)
touches the system clock."""
import heapq
import json
import os
import random
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "x11"))
from clock_env import ScriptedSntpServer  # noqa: E402

RELAY = "127.0.0.3"


def exponential(mean):
    return lambda: random.expovariate(1.0 / mean)


PROFILES = {
    # name: (delay of one direction, loss of one direction)
    "symmetric jitter": (lambda: 0.010 + random.expovariate(1 / 0.002), 0.0),
    "fixed asymmetry": (None, 0.0),  # 15 ms out, 5 ms back
    "heavy tail": (lambda: 0.010 + min(0.001 * random.paretovariate(1.2), 1.0), 0.0),
    "5 % loss": (lambda: 0.010 + random.expovariate(1 / 0.001), 0.05),
    "home": (lambda: 0.012 + min(random.expovariate(1 / 0.002), 0.030), 0.0),
}


class Relay:
    """Client datagrams to RELAY:123 go on to the server, its replies back,
    each after its direction's delay, unless dropped."""

    def __init__(self, server_port):
        self.server = ("127.0.0.1", server_port)
        self.listen = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.listen.bind((RELAY, 123))
        self.upstream = {}  # client address -> socket towards the server
        self.client_of = {}  # upstream socket -> client address
        self.queue = []  # (due, sequence, socket, data, address)
        self.sequence = 0
        self.profile = None
        self.sent = 0
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def use(self, name):
        self.profile = name

    def _delay(self, outward):
        way, loss = PROFILES[self.profile]
        if random.random() < loss:
            return None
        if way is None:
            return 0.015 if outward else 0.005
        return way()

    def _later(self, sock, data, address, outward):
        delay = self._delay(outward)
        if delay is None:
            return
        self.sequence += 1
        heapq.heappush(self.queue, (time.monotonic() + delay, self.sequence, sock, data, address))

    def _run(self):
        while not self.stopping:
            timeout = 0.05
            if self.queue:
                timeout = max(0.0, min(timeout, self.queue[0][0] - time.monotonic()))
            readable, _, _ = select.select([self.listen, *self.client_of], [], [], timeout)
            for sock in readable:
                data, address = sock.recvfrom(2048)
                if sock is self.listen:
                    self.sent += 1
                    upstream = self.upstream.get(address)
                    if upstream is None:
                        upstream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                        self.upstream[address] = upstream
                        self.client_of[upstream] = address
                    self._later(upstream, data, self.server, True)
                else:
                    self._later(self.listen, data, self.client_of[sock], False)
            now = time.monotonic()
            while self.queue and self.queue[0][0] <= now:
                _, _, sock, data, address = heapq.heappop(self.queue)
                sock.sendto(data, address)

    def stop(self):
        self.stopping = True
        self.thread.join()


def figures(errors):
    if not errors:
        return "   no answer"
    errors = sorted(abs(e) * 1000 for e in errors)
    return (f"{errors[len(errors) // 2]:7.3f} {errors[min(len(errors) - 1, len(errors) * 95 // 100)]:7.3f}"
            f" {errors[-1]:8.3f}")


def run_probe(probe, syncs, queries, relay):
    before = relay.sent
    out = subprocess.run([probe, RELAY, "123", str(syncs), str(queries)], capture_output=True,
                         text=True, timeout=syncs * 30).stdout.split()
    rows = [out[i:i + 5] for i in range(0, len(out), 5)]
    errors = [float(r[0]) for r in rows if r[1] == "1"]
    firsts = sorted(int(r[3]) for r in rows if r[1] == "1")
    failed = sum(1 for r in rows if r[1] == "0")
    return errors, (relay.sent - before) / max(1, syncs), failed, firsts


def run_ntpdig(ntpdig, runs, relay):
    errors, failed, firsts = [], 0, []
    before = relay.sent
    env = dict(os.environ, PYTHONPATH=os.path.join(ntpdig, "usr/lib/python3/dist-packages"))
    for _ in range(runs):
        started = time.monotonic()
        done = subprocess.run([os.path.join(ntpdig, "usr/bin/ntpdig"), "-j", "-p", "4", "-t", "2",
                               RELAY], capture_output=True, text=True, env=env, timeout=60)
        try:
            errors.append(float(json.loads(done.stdout)["offset"]))
            firsts.append(int((time.monotonic() - started) * 1000))
        except (ValueError, KeyError, TypeError):
            failed += 1
    return errors, (relay.sent - before) / max(1, runs), failed, sorted(firsts)


def run_chronyd(chronyd, runs, relay):
    errors, failed, firsts = [], 0, []
    before = relay.sent
    folder = tempfile.mkdtemp(prefix="bench-chrony-")
    for _ in range(runs):
        started = time.monotonic()
        done = subprocess.run([chronyd, "-Q", "-t", "20", "-u", "root", "-f", "/dev/null",
                               f"pidfile {folder}/pid", "cmdport 0",
                               f"server {RELAY} iburst"],
                              capture_output=True, text=True, timeout=60)
        words = (done.stdout + done.stderr).split()
        if "wrong" in words and "by" in words:
            at = words.index("by", words.index("wrong"))
            # "System clock wrong by X seconds": X is how far the local
            # clock is off, the opposite of the offset to add.
            errors.append(-float(words[at + 1]))
            firsts.append(int((time.monotonic() - started) * 1000))
        else:
            failed += 1
    return errors, (relay.sent - before) / max(1, runs), failed, sorted(firsts)


def main():
    probe, chronyd, ntpdig = sys.argv[1:4]
    syncs = int(sys.argv[4]) if len(sys.argv) > 4 else 12
    queries = int(sys.argv[5]) if len(sys.argv) > 5 else 8
    chosen = sys.argv[6].split(",") if len(sys.argv) > 6 else list(PROFILES)
    random.seed(1)
    subprocess.run(["ip", "addr", "add", f"{RELAY}/32", "dev", "lo"], capture_output=True)
    server = ScriptedSntpServer(0.0, addresses=("127.0.0.1",))
    relay = Relay(server.port)
    print(f"{syncs} syncs or runs each; |offset error| in ms: median, p95, max; "
          "requests a sync; failed; time to the first answer (median ms)")
    try:
        for name in chosen:
            relay.use(name)
            print(f"{name}:")
            for label, run in ((f"clock, {queries} q", lambda: run_probe(probe, syncs, queries, relay)),
                               ("ntpdig -p 4", lambda: run_ntpdig(ntpdig, syncs, relay)),
                               ("chronyd -Q", lambda: run_chronyd(chronyd, syncs, relay))):
                errors, packets, failed, firsts = run()
                first = firsts[len(firsts) // 2] if firsts else -1
                print(f"  {label:12} {figures(errors)}   {packets:5.1f} {failed:3d} {first:7d}")
                sys.stdout.flush()
    finally:
        relay.stop()
        server.stop()


if __name__ == "__main__":
    main()
