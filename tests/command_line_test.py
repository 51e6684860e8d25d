"""The clock's command line, with no display at all: what it prints in
each language, and that it exits before it needs a window.

Usage: command_line_test.py CLOCK"""
import os
import subprocess
import sys
import unittest

CLOCK = None

# The locales and the words of their usage: the Japanese originals under
# C, POSIX and Japanese, the English translation under any other.
JAPANESE = {"usage": "使い方: ", "indent": 9, "unknown": "知らないオプションです: --bogus",
            "missing": "--server には HOST[:PORT] が要ります",
            "not a server": "サーバーではありません: "}
ENGLISH = {"usage": "Usage: ", "indent": 8, "unknown": "unknown option: --bogus",
           "missing": "--server needs HOST[:PORT]", "not a server": "not a server: "}
LOCALES = (({}, JAPANESE), ({"LANG": "C"}, JAPANESE), ({"LC_ALL": "POSIX"}, JAPANESE),
           ({"LANG": "ja_JP.UTF-8"}, JAPANESE), ({"LANG": "en_US.UTF-8"}, ENGLISH),
           ({"LANG": "de_DE.UTF-8"}, ENGLISH),
           ({"LANG": "ja_JP.UTF-8", "LC_MESSAGES": "en_GB.UTF-8"}, ENGLISH),
           ({"LC_ALL": "C.UTF-8", "LANG": "en_US.UTF-8"}, JAPANESE))


def run(locale, *arguments):
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG",
                                  "LANGUAGE")
                   and not key.startswith("LC_")}
    environment.update(locale)
    return subprocess.run([CLOCK, *arguments], capture_output=True, text=True, timeout=10,
                          env=environment)


class CommandLineTest(unittest.TestCase):
    def test_help_and_version_print_and_exit_0(self):
        name = os.path.basename(CLOCK)
        for locale, words in LOCALES:
            for option in ("--help", "-h"):
                with self.subTest(locale=locale, option=option):
                    result = run(locale, option)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    # The second line aligns under the program's name.
                    self.assertTrue(result.stdout.startswith(
                        f"{words['usage']}{name} [--server [nts:]HOST[:PORT]]... "
                        "[--nts-trust FILE]\n"
                        f"{' ' * (len(name) + words['indent'])}[--daylight-saving] [--on-top] [--verbose]\n"),
                        result.stdout)
                    self.assertIn("--version", result.stdout)
                    self.assertEqual(result.stderr, "")
        result = run({}, "--version")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertRegex(result.stdout, rf"^{name} \d+\.\d+\.\d+\n$")

    def test_usage_errors_print_the_usage_on_stderr_and_exit_2(self):
        for locale, words in LOCALES:
            for arguments, error in ((["--bogus"], words["unknown"]),
                                     (["--server"], words["missing"]),
                                     (["--server", "host:99999"],
                                      words["not a server"] + "host:99999"),
                                     (["--server", "[::1"], words["not a server"] + "[::1")):
                with self.subTest(locale=locale, arguments=arguments):
                    result = run(locale, *arguments)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stdout, "")
                    self.assertIn(f"{os.path.basename(CLOCK)}: {error}\n", result.stderr)
                    self.assertIn(words["usage"], result.stderr)


if __name__ == "__main__":
    CLOCK = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
