"""The tooltip's Japanese texts in a Japanese face whatever the locale: a
tip rendered under a Chinese locale, with a Chinese face installed that
fontconfig prefers, is the tip rendered under a Japanese locale where the
Chinese faces are hidden from fontconfig.

Usage: japanese_font_test.py FACE_RENDER"""
import os
import subprocess
import sys
import tempfile
import unittest

from xwindow import pixels_apart

FACE_RENDER = None
TIP = "2026年12月25日\n同期 12:00:03 +2.370 秒\n時刻サーバーからの応答はまだありません"


# The system's configuration, less the Chinese faces.
WITHOUT_CHINESE = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>/usr/share/fonts/truetype/wqy/*</glob></rejectfont></selectfont>
</fontconfig>
"""


def render(folder, language, config=None):
    out = os.path.join(folder, f"{language}.png")
    environment = dict(os.environ, LANG=language, LC_ALL=language)
    if config is not None:
        environment["FONTCONFIG_FILE"] = config
    subprocess.run([FACE_RENDER, "tip", TIP, out], check=True, timeout=60, env=environment,
                   capture_output=True)
    return out


def fc_match(language):
    return subprocess.run(["fc-match", f":lang={language}", "family"], capture_output=True,
                          text=True, check=True, timeout=30).stdout.strip()


class JapaneseFontTest(unittest.TestCase):
    def test_a_chinese_locale_draws_the_japanese_tip(self):
        # The set-up holds: fontconfig draws Chinese (and, as it ranks them,
        # Japanese too) in the Chinese face fonts-wqy-zenhei installs.
        self.assertIn("WenQuanYi", fc_match("zh-cn"))
        with tempfile.TemporaryDirectory() as folder:
            config = os.path.join(folder, "fonts.conf")
            with open(config, "w") as out:
                out.write(WITHOUT_CHINESE)
            chinese = render(folder, "zh_CN.UTF-8")
            japanese = render(folder, "ja_JP.UTF-8", config)
            differing = pixels_apart(chinese, japanese)
        self.assertEqual(differing, 0)


if __name__ == "__main__":
    FACE_RENDER = sys.argv.pop(1)
    unittest.main(verbosity=2)
