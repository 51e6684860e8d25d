#!/usr/bin/env python3
"""How exactly and how cheaply the clock shows its seconds, beside xclock
(xclock -digital -update 1) on the same display in the same run: the lag of
each second's first repaint after the second began, on the clock's own time
scale (the system clock plus the time server's offset, measured here), the
longest gap between flips, and the CPU time and peak resident memory of
both over the same span, which begins SETTLE seconds after the windows
show (3 by default; 20 passes the clock's start-up sync, a burst of 8
queries 2 s apart). The time server runs a fractional offset ahead.
A clock.exe runs under wine (WINEPREFIX as scripts/wine-prefix.sh makes it).

Run inside a namespace of its own, on an X session:
  tests/in-netns --address 162.159.200.1 tests/x11/with-x-session \\
      python3 bench/flip_lag.py build/clock/sntp-clock .deps/chrony/usr/sbin/chronyd \\
      [SECONDS [SETTLE]]"""
import os
import subprocess
import sys
import threading
import time

import test_modules  # noqa: F401,E402  (tests/x11 on the module path)
from clock_env import TIME_SERVER, ChronyChain, Clock, sntp_offset  # noqa: E402
from flips import Flips, record_repaints  # noqa: E402
from xwindow import CAPTION, ENGLISH_CAPTION, window_titled  # noqa: E402

SERVER_AHEAD = 2.37


def thread_cpu_ns(pid):
    """{thread id: its time on a CPU in ns}, the scheduler's own account,
    where /proc/PID/stat counts whole clock ticks."""
    times = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                times[task] = int(stat.read().split()[0])
        except FileNotFoundError:  # a thread that just ended
            pass
    return times


class CpuAccount:
    """The CPU time of a process's threads from now until stop(). A thread
    that ends (the clock's sync runs in one) takes its account with it: the
    threads are read every SAMPLE_SECONDS, and one that ended counts what it
    had at its last reading."""
    SAMPLE_SECONDS = 0.1

    def __init__(self, pid):
        self.pid = pid
        self.before = thread_cpu_ns(pid)
        self.last = dict(self.before)
        self.stopped = threading.Event()
        self.sampler = threading.Thread(target=self._sample, daemon=True)
        self.sampler.start()

    def _sample(self):
        while not self.stopped.wait(self.SAMPLE_SECONDS):
            self.last.update(thread_cpu_ns(self.pid))

    def stop(self):
        """Seconds on a CPU since the account began."""
        self.stopped.set()
        self.sampler.join()
        self.last.update(thread_cpu_ns(self.pid))
        return sum(ns - self.before.get(task, 0) for task, ns in self.last.items()) / 1e9


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def main():
    binary, chronyd = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 40.0
    settle = float(sys.argv[4]) if len(sys.argv) > 4 else 3.0
    chain = ChronyChain(chronyd, SERVER_AHEAD)
    clock = xclock = None
    try:
        served = sntp_offset(TIME_SERVER, 123)
        clock = Clock(binary, "UTC")
        xclock = subprocess.Popen(["xclock", "-digital", "-update", "1"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        windows = {"clock": window_titled((CAPTION, ENGLISH_CAPTION)),
                   "xclock": window_titled("xclock")}
        # The pointer away from both: over a window, wine polls it ten times a second.
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True, timeout=10)
        time.sleep(settle)
        pids = {"clock": clock.process.pid, "xclock": xclock.pid}
        accounts = {name: CpuAccount(pid) for name, pid in pids.items()}
        stamps = record_repaints(windows, seconds, watch_offsets=(served, 0.0))
        cpu = {name: account.stop() for name, account in accounts.items()}
        served_after = sntp_offset(TIME_SERVER, 123)
        print(f"server ahead by {served:.6f} s at the start, {served_after:.6f} s at the end; "
              f"{seconds:.0f} s watched from {settle:.0f} s after the windows showed")
        for name, offset in (("clock", (served + served_after) / 2), ("xclock", 0.0)):
            print(f"{name:>7}: {Flips(stamps[name], offset).summary()}")
        for name, pid in pids.items():
            print(f"{name:>7}: CPU {cpu[name] * 1000:.0f} ms over {seconds:.0f} s, "
                  f"peak RSS {peak_rss_mb(pid):.1f} MB")
        if cpu["xclock"] > 0:
            print(f"CPU ratio clock / xclock: {cpu['clock'] / cpu['xclock']:.2f}")
    finally:
        for process in (clock, xclock):
            if process is None:
                continue
            if isinstance(process, Clock):
                process.close()
            else:
                process.kill()
                process.wait(timeout=10)
        chain.stop()


if __name__ == "__main__":
    main()
