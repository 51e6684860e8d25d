#!/usr/bin/env python3
"""When each second reaches the glass on Wayland: the clock (--verbose, its
commits led by what the compositor's presentation feedback taught it)
beside a plain Qt window committing at each boundary (qt_boundary_commit),
in the same weston (headless, desktop-shell) and the same run. For each:
presented minus the second's boundary p50, p95 and max, how many seconds
were presented on the first refresh after their boundary, and how many
before it. The clock's first LEARNING seconds, shown while it learns its
lead, are left out. The time server answers the system's time, so that the
two boundaries are one.

Run inside a namespace of its own:
  tests/in-netns --address 162.159.200.1 \\
      python3 bench/presentation_lag.py build/clock/sntp-clock \\
      build/bench/qt_boundary_commit [SECONDS]"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import test_modules  # noqa: F401,E402  (tests/x11 on the module path)
from clock_env import TIME_SERVER, ScriptedSntpServer  # noqa: E402
from xwindow import wait_for  # noqa: E402

LEARNING = 6
CLOCK_LINE = re.compile(r"^sntp-clock: (\d\d:\d\d:\d\d) commit ([+-][\d.]+) ms presented "
                        r"([+-][\d.]+) ms refresh ([\d.]+) ms")
PLAIN_LINE = re.compile(r"^(\d\d:\d\d:\d\d) commit ([+-][\d.]+) ms presented ([+-][\d.]+) ms "
                        r"refresh ([\d.]+) ms")


def percentile(values, share):
    ordered = sorted(values)
    rank = max(1, -(-len(ordered) * share // 100))
    return ordered[int(rank) - 1]


def summary(name, lines, pattern, skip):
    frames = [(float(match.group(3)), float(match.group(4)))
              for match in (pattern.match(line) for line in lines) if match][skip:]
    if not frames:
        return f"{name}: no frames"
    presented = [frame[0] for frame in frames]
    right = sum(1 for shown, refresh in frames if 0 <= shown < refresh)
    early = sum(1 for shown, _ in frames if shown < 0)
    return (f"{name}: {len(frames)} s, presented after the boundary p50 "
            f"{percentile(presented, 50):+.2f} ms, p95 {percentile(presented, 95):+.2f} ms, "
            f"max {max(presented):+.2f} ms; right refresh {right} of {len(frames)}, "
            f"before the boundary {early}")


def main():
    clock, plain = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 120.0
    folder = tempfile.mkdtemp(prefix="presentation-lag-")
    runtime = os.path.join(folder, "runtime")
    os.mkdir(runtime, 0o700)
    environment = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="presentation-lag",
                       QT_QPA_PLATFORM="wayland", TZ="UTC",
                       XDG_CONFIG_HOME=os.path.join(folder, ".config"))
    server = ScriptedSntpServer(0.0, addresses=(TIME_SERVER,), port=123)
    with open(os.path.join(folder, "weston.log"), "w") as log:
        weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--shell=desktop-shell.so",
             "--use-pixman", "--width=640", "--height=480", "--socket=presentation-lag",
             "--idle-time=0"], env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
            stdout=log, stderr=log)
    try:
        if not wait_for(lambda: os.path.exists(os.path.join(runtime, "presentation-lag")), 10):
            sys.exit("weston made no socket")
        clock_log = os.path.join(folder, "clock.log")
        plain_log = os.path.join(folder, "plain.log")
        with open(clock_log, "w") as clock_out, open(plain_log, "w") as plain_out:
            shown = [subprocess.Popen([clock, "--verbose"], cwd=folder, env=environment,
                                      stdout=subprocess.DEVNULL, stderr=clock_out),
                     subprocess.Popen([plain], cwd=folder, env=environment, stdout=plain_out,
                                      stderr=subprocess.DEVNULL)]
            time.sleep(seconds)
            for process in shown:
                process.send_signal(signal.SIGTERM)
            for process in shown:
                process.wait(timeout=15)
        with open(clock_log, encoding="utf-8") as file:
            clock_lines = file.read().splitlines()
        with open(plain_log, encoding="utf-8") as file:
            plain_lines = file.read().splitlines()
    finally:
        weston.terminate()
        weston.wait(timeout=10)
        server.stop()
        subprocess.run(["rm", "-rf", folder], check=False)
    print(summary("clock, led", clock_lines, CLOCK_LINE, LEARNING))
    print(summary("plain Qt, at the boundary", plain_lines, PLAIN_LINE, 1))


if __name__ == "__main__":
    main()
