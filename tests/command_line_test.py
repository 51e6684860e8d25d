"""The clock's command line, with no display at all: what it prints, and
that it exits before it needs a window.

Usage: command_line_test.py CLOCK"""
import os
import subprocess
import sys
import unittest

CLOCK = None


def run(*arguments):
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([CLOCK, *arguments], capture_output=True, text=True, timeout=10,
                          env=environment)


class CommandLineTest(unittest.TestCase):
    def test_help_and_version_print_and_exit_0(self):
        name = os.path.basename(CLOCK)
        for option in ("--help", "-h"):
            result = run(option)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(result.stdout.startswith(
                f"Usage: {name} [--server HOST[:PORT]]...\n"
                f"{' ' * (len(name) + 8)}[--daylight-saving] [--on-top]\n"),
                result.stdout)
            self.assertIn("--version", result.stdout)
            self.assertEqual(result.stderr, "")
        result = run("--version")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertRegex(result.stdout, rf"^{name} \d+\.\d+\.\d+\n$")

    def test_usage_errors_print_the_usage_on_stderr_and_exit_2(self):
        for arguments, error in ((["--bogus"], "unknown option: --bogus"),
                                 (["--server"], "--server needs HOST[:PORT]"),
                                 (["--server", "host:99999"], "not a server: host:99999"),
                                 (["--server", "[::1"], "not a server: [::1")):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertIn(error, result.stderr)
                self.assertIn("Usage: ", result.stderr)


if __name__ == "__main__":
    CLOCK = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
