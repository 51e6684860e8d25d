#!/usr/bin/env python3
"""The floor under the clock's figures from flip_lag.py: the least a program
does to flip a window each second, beside xclock -digital -update 1 on one
display: the lag of each second's first repaint (the floor's seconds begin
0.37 s after the system clock's, as far from xclock's flips as the clock's
are in flip_lag.py), the longest gap between flips, and the CPU time of both
over the same span. bench/QtTimerFloor.cpp is the Linux build's floor (Qt's
event loop with the clock's own timer and frame output, one put a second);
bench/TimerFloor.cpp, under wine, the Windows build's (a waitable timer and
one fill).

  tests/x11/with-x-session \\
      python3 bench/timer_floor.py build/bench/qt_timer_floor [SECONDS]
  WINEPREFIX=.deps/wine32 WINEARCH=win32 tests/x11/with-x-session \\
      python3 bench/timer_floor.py build-win32/bin/timer_floor.exe [SECONDS]"""
import subprocess
import sys
import time

import test_modules  # noqa: F401,E402  (tests/x11 on the module path)
from flip_lag import CpuAccount  # noqa: E402
from flips import Flips, record_repaints  # noqa: E402
from xwindow import window_titled  # noqa: E402

PHASE = -0.37  # the floor's time scale against the system clock (both floors' sources)


def main():
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 40.0
    launcher = ["wine"] if binary.endswith(".exe") else []
    processes = {"floor": subprocess.Popen([*launcher, binary]),
                 "xclock": subprocess.Popen(["xclock", "-digital", "-update", "1"])}
    try:
        windows = {"floor": window_titled("timer floor"), "xclock": window_titled("xclock")}
        # The pointer away from both: over a window, wine polls it ten times a second.
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True, timeout=10)
        time.sleep(3)  # past start-up
        accounts = {name: CpuAccount(p.pid) for name, p in processes.items()}
        stamps = record_repaints(windows, seconds, watch_offsets=(PHASE, 0.0))
        cpu = {name: account.stop() for name, account in accounts.items()}
        for name, offset in (("floor", PHASE), ("xclock", 0.0)):
            print(f"{name:>7}: {Flips(stamps[name], offset).summary()}")
            print(f"{name:>7}: CPU {cpu[name] * 1000:.0f} ms over {seconds:.0f} s")
        if cpu["xclock"] > 0:
            print(f"CPU ratio floor / xclock: {cpu['floor'] / cpu['xclock']:.2f}")
    finally:
        for process in processes.values():
            process.kill()
            process.wait(timeout=10)


if __name__ == "__main__":
    main()
