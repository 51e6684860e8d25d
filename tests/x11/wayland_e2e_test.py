"""The clock on Wayland, end to end: weston (its X11 backend, nested in the
test's Xvfb, with the kiosk shell, which shows the window full-screen) as
the compositor, and the clock through Qt's Wayland plugin, its time server
at the built-in address answering 2.5 s ahead. The window's title and app
id are read from the protocol as the clock sends it (WAYLAND_DEBUG), its
pixels from weston's output window.

Usage: wayland_e2e_test.py CLOCK FACE_RENDER, inside tests/in-netns
--address 162.159.200.1 and with-x-session."""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

from clock_env import (TIME_SERVER, Renderer, ScriptedSntpServer, capture, differing_pixels,
                       standard_offset_seconds, texts_between)
from xwindow import CAPTION, run, wait_for

CLOCK = FACE_RENDER = None
SERVER_AHEAD = 2.5
ZONE = "Asia/Tokyo"
WIDTH, HEIGHT = 400, 200
# The top rows, where the test puts weston's pointer, are left out.
COMPARED = f"{WIDTH}x{HEIGHT - 40}+0+40"


def read(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


class WaylandClockTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="clock-wayland-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.server = ScriptedSntpServer(SERVER_AHEAD, addresses=(TIME_SERVER,), port=123)
        self.weston_log = os.path.join(self.folder, "weston.log")
        with open(self.weston_log, "w") as log:
            self.weston = subprocess.Popen(
                ["weston", "--backend=x11-backend.so", "--shell=kiosk-shell.so", "--use-pixman",
                 f"--width={WIDTH}", f"--height={HEIGHT}", "--socket=clock-test",
                 "--idle-time=0"],
                env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime), stdout=log, stderr=log)
        found = wait_for(lambda: re.search(r"window id (\d+)", read(self.weston_log)), 10)
        self.assertIsNotNone(found, "weston opened no output window")
        self.output = hex(int(found.group(1)))
        self.clock = None
        self.keep = False

    def tearDown(self):
        if self.clock is not None and self.clock.poll() is None:
            self.clock.kill()
            self.clock.wait(timeout=10)
        self.weston.terminate()
        self.weston.wait(timeout=10)
        self.server.stop()
        if not self.keep:
            subprocess.run(["rm", "-rf", self.folder], check=False)

    def start_clock(self):
        """The clock on the compositor, its settings in the test's folder,
        once its toplevel is made; the protocol it sent, logged."""
        protocol = os.path.join(self.folder, "protocol.log")
        with open(protocol, "w") as log:
            self.clock = subprocess.Popen(
                [CLOCK], cwd=self.folder, stdout=subprocess.DEVNULL, stderr=log,
                env=dict(os.environ, TZ=ZONE, QT_QPA_PLATFORM="wayland",
                         WAYLAND_DISPLAY="clock-test", XDG_RUNTIME_DIR=self.runtime,
                         XDG_CONFIG_HOME=os.path.join(self.folder, ".config"),
                         WAYLAND_DEBUG="1"))
        self.assertTrue(wait_for(lambda: "set_app_id" in read(protocol), 15), "no toplevel")
        return protocol

    def test_window_title_app_id_face_and_escape(self):
        protocol = self.start_clock()
        sent = read(protocol)
        self.assertIn('xdg_toplevel@', sent)
        self.assertRegex(sent, r'xdg_toplevel@\d+\.set_title\("' + CAPTION + r'"\)')
        self.assertRegex(sent, r'xdg_toplevel@\d+\.set_app_id\("sntp-clock"\)')
        self.assertEqual(self.server.requests[TIME_SERVER], 1)

        renderer = Renderer(FACE_RENDER)
        zone_offset = standard_offset_seconds(ZONE)
        # weston draws its pointer where the X pointer is over its window:
        # in the top corner, which is left out of the comparison.
        run("xdotool", "mousemove", "--window", self.output, "2", "2")
        matched = None
        for attempt in range(30):  # until the first frames are on the output
            time.sleep(0.3)
            before = time.time()
            picture = capture(self.output, os.path.join(self.folder, f"output-{attempt}.png"))
            after = time.time()
            shown = os.path.join(self.folder, f"shown-{attempt}.png")
            run("convert", picture, "-crop", COMPARED, "+repage", shown)
            for text in texts_between(before + SERVER_AHEAD - 1.0, after + SERVER_AHEAD,
                                      zone_offset, "%H:%M:%S"):
                reference = os.path.join(self.folder, f"reference-{text}.png")
                run("convert", renderer.face(WIDTH, HEIGHT, text), "-crop", COMPARED,
                    "+repage", reference)
                if differing_pixels(shown, reference) == 0:
                    matched = text
            if matched:
                break
        if matched is None:
            self.keep = True  # the captures, for a look
        self.assertIsNotNone(matched, f"{picture} shows no corrected time")

        # Through weston, which passes the key to the surface it focuses; it
        # focuses the clock's once the first frame is up, so it may take
        # more than one press.
        run("xdotool", "windowactivate", "--sync", self.output)
        for _ in range(10):
            subprocess.run(["xdotool", "key", "Escape"], capture_output=True, timeout=10)
            if wait_for(lambda: self.clock.poll() is not None, 1.0):
                break
        if self.clock.poll() is None:
            self.fail("Escape did not close the clock; weston:\n"
                      + "".join(read(self.weston_log).splitlines(True)[-10:])
                      + "the clock's protocol:\n"
                      + "".join(read(protocol).splitlines(True)[-25:]))
        self.assertEqual(self.clock.wait(timeout=5), 0,
                         "".join(read(protocol).splitlines(True)[-25:]))

    def test_a_place_kept_by_x11_is_left_alone(self):
        """Wayland tells no client where its window is, nor keeps it on top:
        the size is kept, and the corner and the on-top another window
        system kept stay as they were."""
        settings = os.path.join(self.folder, ".config", "sntp-clock")
        os.makedirs(settings)
        ini = os.path.join(settings, "sntp-clock.ini")
        with open(ini, "w") as file:
            file.write("[window]\nx=100\ny=120\nwidth=300\nheight=120\ncaptionHidden=0\n"
                       "onTop=1\n")
        self.start_clock()
        time.sleep(1.0)
        self.clock.terminate()
        self.assertEqual(self.clock.wait(timeout=10), 0)
        kept = read(ini)
        self.assertRegex(kept, r"(?m)^x=100$")
        self.assertRegex(kept, r"(?m)^y=120$")
        self.assertRegex(kept, r"(?m)^width=\d+$")
        # Nor does it keep its window on top: what X11 kept stays.
        self.assertRegex(kept, r"(?m)^onTop=1$")


if __name__ == "__main__":
    CLOCK, FACE_RENDER = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
