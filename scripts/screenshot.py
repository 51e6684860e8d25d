#!/usr/bin/env python3
"""Takes the README's screenshot: the clock in its frame under openbox, on a
display and in a network namespace of its own, where it finds no route to
its time server and shows the system's time.

  tests/in-netns tests/x11/with-x-session python3 scripts/screenshot.py CLOCK OUT.png"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "x11"))
from clock_env import Clock  # noqa: E402
from xwindow import frame_extents, geometry, run, wait_for  # noqa: E402

binary, out = sys.argv[1:3]
clock = Clock(binary, os.environ.get("TZ", "Asia/Tokyo"))
try:
    window = clock.window()
    wait_for(lambda: frame_extents(window)[2] > 0)
    run("xdotool", "windowsize", "--sync", window, "264", "74")
    time.sleep(0.5)
    x, y, width, height, _ = geometry(window)
    left, right, top, bottom = frame_extents(window)
    crop = f"{width + left + right}x{height + top + bottom}+{x - left}+{y - top}"
    run("import", "-window", "root", "-crop", crop, "+repage", out)
finally:
    clock.close()
