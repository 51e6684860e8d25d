"""The face's ink inside its window, in every face fontconfig may pick: for
each font family installed, and for what each locale picks itself, the
face of the widest digits rendered at several window sizes leaves a margin
on every side, so that no stroke is clipped. Given the Windows build's
face_render.exe, the same under wine for what each locale picks.

Usage: face_ink_test.py FACE_RENDER"""
import os
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

FACE_RENDER = None
LOCALES = ("C.UTF-8", "ja_JP.UTF-8")
SIZES = ((264, 74), (116, 37), (99, 42), (800, 100), (60, 60), (400, 30))
TEXT = "08:08:08"

# The system's configuration, with one family put before every other.
FORCED = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <edit name="family" mode="prepend" binding="strong"><string>{family}</string></edit>
  </match>
</fontconfig>
"""


def families():
    listed = subprocess.run(["fc-list", ":", "family"], capture_output=True, text=True,
                            check=True, timeout=30).stdout
    return sorted({line.split(",")[0].strip() for line in listed.splitlines() if line.strip()})


def ink_box(picture):
    """The trimmed geometry of what is not background: (width, height, x, y)
    of the picture, and the picture's own size."""
    info = subprocess.run(["convert", picture, "-trim", "-format", "%w %h %X %Y %W %H", "info:"],
                          capture_output=True, text=True, check=True, timeout=30).stdout.split()
    width, height, x, y, page_width, page_height = (int(value.lstrip("+")) for value in info)
    return width, height, x, y, page_width, page_height


def render(folder, family, locale, size):
    name = f"{family or 'own'}-{locale}-{size[0]}x{size[1]}".replace(" ", "_")
    environment = dict(os.environ, LANG=locale, LC_ALL=locale)
    if family:
        config = os.path.join(folder, f"{name}.conf")
        with open(config, "w") as out:
            out.write(FORCED.format(family=family))
        environment["FONTCONFIG_FILE"] = config
    if FACE_RENDER.endswith(".exe"):
        out = os.path.join(folder, f"{name}.bmp")
        command = ["wine", FACE_RENDER, str(size[0]), str(size[1]), out, TEXT]
    else:
        out = os.path.join(folder, f"{name}.png")
        command = [FACE_RENDER, "face", str(size[0]), str(size[1]), TEXT, out]
    subprocess.run(command, check=True, timeout=120, env=environment, capture_output=True)
    return name, ink_box(out)


class FaceInkTest(unittest.TestCase):
    def test_no_digit_is_clipped_in_any_face(self):
        # Wine's fonts are its own: each locale's pick, one render at a time.
        wine = FACE_RENDER.endswith(".exe")
        cases = [(family, locale, size) for family in [None, *([] if wine else families())]
                 for locale in LOCALES for size in SIZES]
        self.assertGreaterEqual(len(cases), len(LOCALES) * len(SIZES))
        with tempfile.TemporaryDirectory() as folder:
            with ThreadPoolExecutor(max_workers=1 if wine else os.cpu_count() or 2) as pool:
                results = list(pool.map(lambda case: render(folder, *case), cases))
        clipped = [(name, box) for name, (width, height, x, y, page_width, page_height) in results
                   for box in [(width, height, x, y)]
                   if x < 1 or y < 1 or x + width > page_width - 1 or y + height > page_height - 1]
        self.assertEqual(clipped, [])


if __name__ == "__main__":
    FACE_RENDER = sys.argv.pop(1)
    unittest.main(verbosity=2)
