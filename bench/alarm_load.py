#!/usr/bin/env python3
"""Loading time and memory of a 10,000-line alarm schedule, each line with
its own key and a sound file of the given size (the same file for all),
beside a one-line schedule of the same file.

  python3 bench/alarm_load.py build/bench/alarm_load [SOUND_KIB...]"""
import os
import subprocess
import sys
import tempfile

import test_modules  # noqa: F401,E402  (tests/x11 on the module path)
from clock_env import write_wave  # noqa: E402


def main():
    binary = os.path.abspath(sys.argv[1])
    sizes = [int(size) for size in sys.argv[2:]] or [1, 16, 64]
    for kib in sizes:
        with tempfile.TemporaryDirectory(prefix="clock-load-") as folder:
            # 44 bytes of header: the file is kib KiB.
            write_wave(os.path.join(folder, "chime.wav"), bytes(kib * 1024 - 44), 1, 8000)
            for lines in (1, 10000):
                with open(os.path.join(folder, "Qarn.txt"), "w") as schedule:
                    for second in range(lines):
                        key = f"{second // 3600:02}:{second // 60 % 60:02}:{second % 60:02}"
                        schedule.write(f"A, {key}, chime.wav\r\n")
                result = subprocess.run([binary], cwd=folder, capture_output=True, text=True,
                                        check=True)
                print(f"{lines:5} lines, {kib:3} KiB sound: {result.stdout.strip()}")


if __name__ == "__main__":
    main()
