"""The clock face in a real window under openbox: its frame, the drag that
moves the window, the double-click that toggles the caption, and resizing
from the edge while the caption is hidden.

Usage: face_window_test.py FACE_WINDOW_BINARY (on a display with a window
manager; see with-x-session)."""
import os
import subprocess
import sys
import time
import unittest

from xwindow import (CAPTION, cardinals, click, drag, frame_extents, frame_origin, geometry,
                     title, wait_for, window_of)

BINARY = None

# _MOTIF_WM_HINTS fields and bits.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_RESIZE, MWM_FUNC_MOVE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = (
    2, 4, 8, 16, 32)
MWM_DECOR_BORDER, MWM_DECOR_TITLE = 2, 8


class FaceWindowTest(unittest.TestCase):
    def setUp(self):
        self.log = open(os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                     f"face-window-{os.getpid()}.log"), "w+")
        self.process = subprocess.Popen([BINARY, "12:34:56"], stdout=self.log,
                                        stderr=subprocess.DEVNULL)
        self.window = window_of(self.process.pid)
        self.assertTrue(wait_for(lambda: frame_extents(self.window)[2] > 0, 20),
                        "the window manager never framed the window")

    def tearDown(self):
        self.process.kill()
        self.process.wait(timeout=10)
        self.log.close()
        os.unlink(self.log.name)

    def events(self):
        self.log.flush()
        with open(self.log.name) as log:
            return log.read().split()

    def centre(self):
        x, y, width, height, _ = geometry(self.window)
        return x + width // 2, y + height // 2

    def double_click_centre(self):
        click(*self.centre(), repeat=2)

    def test_frame_has_a_title_and_close_box_but_no_minimise_or_maximise(self):
        flags, functions, decorations = cardinals(self.window, "_MOTIF_WM_HINTS")[:3]
        self.assertTrue(flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS)
        self.assertEqual(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), 0)
        wanted = MWM_FUNC_MOVE | MWM_FUNC_RESIZE | MWM_FUNC_CLOSE
        self.assertEqual(functions & wanted, wanted)
        self.assertTrue(decorations & MWM_DECOR_TITLE and decorations & MWM_DECOR_BORDER)
        left, _, top, _ = frame_extents(self.window)
        self.assertGreater(top, left, "no title bar")
        self.assertEqual(title(self.window), CAPTION)

    def test_drag_moves_the_window_by_the_drag_distance(self):
        before = geometry(self.window)
        drag(*self.centre(), 60, 40)
        after = geometry(self.window)
        self.assertEqual((after[0] - before[0], after[1] - before[1]), (60, 40))
        self.assertEqual(after[2:4], before[2:4])
        self.assertEqual(self.events(), ["press"])

    def test_a_tap_moves_nothing_and_the_next_click_arrives(self):
        before = geometry(self.window)
        click(*self.centre())
        click(*self.centre())
        self.assertEqual(geometry(self.window), before)
        self.assertEqual(self.events(), ["press", "press"])

    def test_double_click_toggles_the_caption_in_place_without_unmapping(self):
        watcher = subprocess.Popen(["xev", "-id", self.window, "-event", "structure"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   text=True)
        try:
            time.sleep(0.3)
            origin = frame_origin(self.window)
            size = geometry(self.window)[2:4]

            self.double_click_centre()
            self.assertTrue(wait_for(lambda: frame_extents(self.window) == (0, 0, 0, 0), 3))
            motif = cardinals(self.window, "_MOTIF_WM_HINTS")
            self.assertEqual(motif[2] & (MWM_DECOR_TITLE | MWM_DECOR_BORDER), 0)
            self.assertEqual(frame_origin(self.window), origin, "the window jumped")
            self.assertEqual(geometry(self.window)[2:], (*size, "IsViewable"))
            self.assertEqual(self.events(), ["press", "double-click"])

            self.double_click_centre()
            self.assertTrue(wait_for(lambda: frame_extents(self.window)[2] > 0, 3))
            self.assertTrue(cardinals(self.window, "_MOTIF_WM_HINTS")[2] & MWM_DECOR_TITLE)
            self.assertEqual(frame_origin(self.window), origin, "the window jumped")
            self.assertEqual(self.events(), ["press", "double-click"] * 2)
        finally:
            watcher.terminate()
            structure_events = watcher.communicate(timeout=10)[0]
        self.assertNotIn("UnmapNotify", structure_events)

    def test_edges_resize_the_window_while_the_caption_is_hidden(self):
        self.double_click_centre()
        self.assertTrue(wait_for(lambda: frame_extents(self.window) == (0, 0, 0, 0), 3))
        x, y, width, height, _ = geometry(self.window)
        drag(x + width - 2, y + height // 2, 50, 0)
        self.assertEqual(geometry(self.window)[:4], (x, y, width + 50, height))
        drag(x + (width + 50) // 2, y + height - 2, 0, 30)
        self.assertEqual(geometry(self.window)[:4], (x, y, width + 50, height + 30))
        # The edges moved the window's border, not the window.
        self.assertEqual(self.events(), ["press", "double-click"])


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
