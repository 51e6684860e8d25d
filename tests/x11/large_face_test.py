"""A face larger than the program's frame bound (4096 device pixels a side)
in a real window: painted at the bound and stretched by the X server, it
still fills the window and shows its text; below the bound it is exact.

Usage: large_face_test.py FACE_WINDOW FACE_RENDER, on a display of at least
4800 x 1300 with a window manager (see with-x-session's CLOCK_X_SCREEN)."""
import os
import subprocess
import sys
import tempfile
import unittest

from clock_env import Renderer, capture, differing_pixels
from xwindow import frame_extents, geometry, pixels_apart, run, wait_for, window_of

FACE_WINDOW = FACE_RENDER = None
TEXT = "12:34:56"


class LargeFaceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.renderer = Renderer(FACE_RENDER)
        cls.folder = tempfile.mkdtemp(prefix="large-face-")

    def setUp(self):
        self.process = subprocess.Popen([FACE_WINDOW, TEXT], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.window = window_of(self.process.pid)
        self.assertTrue(wait_for(lambda: frame_extents(self.window)[2] > 0, 20),
                        "the window manager never framed the window")
        run("xdotool", "windowmove", "--sync", self.window, "0", "0")

    def tearDown(self):
        self.process.kill()
        self.process.wait(timeout=10)

    def resize(self, width, height):
        run("xdotool", "windowsize", "--sync", self.window, str(width), str(height))
        self.assertTrue(wait_for(lambda: geometry(self.window)[2:4] == (width, height), 5))
        # The window may show its old frame until the program has painted.
        shot = os.path.join(self.folder, f"{width}x{height}.png")
        return wait_for(lambda: self.shows_a_whole_face(capture(self.window, shot), width, height),
                        timeout=5) and shot

    def shows_a_whole_face(self, shot, width, height):
        return geometry(self.window)[2:4] == (width, height) and self.matches(shot, width, height)

    def matches(self, shot, width, height):
        if width <= 4096 and height <= 4096:
            return differing_pixels(shot, self.renderer.face(width, height, TEXT)) == 0
        # The face at the bound, stretched as the server's bilinear filter
        # does: only the glyphs' edges may differ, and by little.
        bound = self.renderer.face(min(width, 4096), min(height, 4096), TEXT)
        stretched = os.path.join(self.folder, f"expected-{width}x{height}.png")
        run("convert", bound, "-filter", "Triangle", "-resize", f"{width}x{height}!",
            stretched, timeout=120)
        return pixels_apart(shot, stretched, "25%") < width * height // 200

    def test_a_face_beyond_the_bound_is_stretched_over_its_window(self):
        self.assertTrue(self.resize(4000, 1200), "the face at 4000 x 1200 is not exact")
        self.assertTrue(self.resize(4800, 1250),
                        "the face at 4800 x 1250 is not the bound's face stretched")


if __name__ == "__main__":
    FACE_WINDOW, FACE_RENDER = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)
