#!/usr/bin/env python3
"""Loading time and memory of a 10,000-line alarm schedule, each line with
its own key and a sound file of the given size (the same file for all),
beside a one-line schedule of the same file.

  python3 bench/alarm_load.py build/bench/alarm_load [SOUND_KIB...]"""
import os
import struct
import subprocess
import sys
import tempfile


def main():
    binary = os.path.abspath(sys.argv[1])
    sizes = [int(size) for size in sys.argv[2:]] or [1, 16, 64]
    for kib in sizes:
        with tempfile.TemporaryDirectory(prefix="clock-load-") as folder:
            samples = bytes(kib * 1024 - 44)
            header = (b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt "
                      + struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16)
                      + b"data" + struct.pack("<I", len(samples)))
            with open(os.path.join(folder, "chime.wav"), "wb") as sound:
                sound.write(header + samples)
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
