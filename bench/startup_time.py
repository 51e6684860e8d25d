#!/usr/bin/env python3
"""Start-up time of the clock: from launch to the first painted second on
its face, with no route to the time server, with the server answering, and
with an NTS server answering (its key exchange included).
A clock.exe runs under wine (WINEPREFIX as scripts/wine-prefix.sh makes it).

Run inside a namespace of its own, on an X session:
  tests/in-netns --address 162.159.200.1 --host nts.test=127.0.0.1 tests/x11/with-x-session \\
      python3 bench/startup_time.py build/clock/sntp-clock .deps/chrony/usr/sbin/chronyd [RUNS]"""
import statistics
import subprocess
import sys
import time

import test_modules  # noqa: F401,E402  (tests/x11 on the module path)
from clock_env import TIME_SERVER, ChronyChain, Clock, NtsServer  # noqa: E402
from xwindow import run, visible_windows  # noqa: E402


def first_painted_second(binary, arguments=()):
    clock = Clock(binary, "UTC", arguments=arguments)
    try:
        deadline = clock.started + 30
        while time.monotonic() < deadline:
            for window in visible_windows(clock.process.pid):
                # The pale yellow of the characters has a green near 1.
                green = subprocess.run(["convert", f"x:{window}", "-format", "%[fx:maxima.g]",
                                        "info:"], capture_output=True, text=True).stdout
                if green and float(green) > 0.9:
                    return time.monotonic() - clock.started
            time.sleep(0.005)
        raise RuntimeError("the face was never painted")
    finally:
        clock.close()


def report(name, times):
    print(f"{name:>16}: median {statistics.median(times) * 1000:6.0f} ms, "
          f"min {min(times) * 1000:6.0f} ms, max {max(times) * 1000:6.0f} ms "
          f"over {len(times)} runs")


def main():
    binary, chronyd = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    run("ip", "addr", "del", f"{TIME_SERVER}/32", "dev", "lo")
    report("no route", [first_painted_second(binary) for _ in range(runs)])
    run("ip", "addr", "add", f"{TIME_SERVER}/32", "dev", "lo")
    chrony = ChronyChain(chronyd, 2.5)
    try:
        report("server answering", [first_painted_second(binary) for _ in range(runs)])
        if not binary.endswith(".exe"):
            nts = NtsServer(chronyd)
            try:
                nts_server = ("--server", "nts:nts.test", "--nts-trust", nts.certificate)
                report("NTS answering", [first_painted_second(binary, nts_server)
                                         for _ in range(runs)])
            finally:
                nts.stop()
    finally:
        chrony.stop()


if __name__ == "__main__":
    main()
