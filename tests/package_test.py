"""What the packages hold: the .deb and the .tar.gz of a Linux build, the
.zip of a Windows one, each made by its build's package target.

Usage: package_test.py LINUX_BUILD WINDOWS_BUILD"""
import glob
import os
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

LINUX = WINDOWS = None
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Paths below the installation prefix.
INSTALLED = (["bin/sntp-clock", "share/applications/sntp-clock.desktop",
              "share/metainfo/org.example.sntp_clock.metainfo.xml",
              "share/icons/hicolor/scalable/apps/sntp-clock.svg",
              "share/doc/sntp-clock/LICENSE", "share/doc/sntp-clock/copyright",
              "share/doc/sntp-clock/changelog.gz", "share/doc/sntp-clock/Qarn.sample.txt",
              "share/man/man1/sntp-clock.1.gz"]
             + [f"share/icons/hicolor/{size}x{size}/apps/sntp-clock.png" for size in ICON_SIZES])


def one(pattern):
    found = glob.glob(pattern)
    if len(found) != 1:
        raise AssertionError(f"{pattern}: {found}")
    return found[0]


class PackageTest(unittest.TestCase):
    def test_deb_holds_the_program_its_desktop_files_and_dependencies(self):
        deb = one(os.path.join(LINUX, "sntp-clock_*_*.deb"))
        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                                 check=True).stdout
        paths = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
        for path in INSTALLED:
            self.assertIn(f"/usr/{path}", paths)
        fields = {field: subprocess.run(["dpkg-deb", "-f", deb, field], capture_output=True,
                                        text=True, check=True).stdout.strip()
                  for field in ("Package", "Version", "Depends")}
        self.assertEqual(fields["Package"], "sntp-clock")
        self.assertRegex(fields["Version"], r"^\d+\.\d+\.\d+$")
        self.assertRegex(fields["Depends"], r"libqt6widgets6")
        self.assertRegex(fields["Depends"], r"libsdl2-2\.0-0")
        # A build with Wayland's presentation feedback reads Qt's private
        # interface, which holds for its own Qt version alone.
        if "libwayland-client0" in fields["Depends"]:
            self.assertRegex(fields["Depends"], r"qt6-base-abi \(= 6\.\d+\.\d+\)")

    def test_lintian_finds_nothing_but_the_tags_allowed(self):
        """Pedantic and informational tags too (hardening-no-bindnow and
        hardening-no-fortify-functions among them), but for two: .comment is
        the compiler's own name in the program, and the LICENSE file is the
        upstream one the README names, beside the copyright file."""
        allowed = {"binary-has-unneeded-section", "extra-license-file"}
        deb = one(os.path.join(LINUX, "sntp-clock_*_*.deb"))
        report = subprocess.run(["lintian", "-I", "--pedantic", "--tag-display-limit", "0", deb],
                                capture_output=True, text=True, timeout=600)
        tags = [line for line in report.stdout.splitlines()
                if line[:2] in ("E:", "W:", "I:", "P:") and line.split()[2] not in allowed]
        self.assertEqual(tags, [], report.stdout + report.stderr)

    def test_metainfo_is_named_after_its_component_and_the_tree_validates(self):
        """And the entry starts the program where the package puts it."""
        deb = one(os.path.join(LINUX, "sntp-clock_*_*.deb"))
        with tempfile.TemporaryDirectory() as tree:
            subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
            result = subprocess.run(["appstreamcli", "validate-tree", "--no-net", tree],
                                    capture_output=True, text=True, timeout=120)
            metainfo = one(os.path.join(tree, "usr/share/metainfo/*.metainfo.xml"))
            with open(os.path.join(tree, "usr/share/applications/sntp-clock.desktop")) as entry:
                self.assertIn("\nExec=/usr/bin/sntp-clock\n", entry.read())
            pedantic = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net",
                                       metainfo], capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("W:", result.stdout)
        self.assertEqual(pedantic.returncode, 0, pedantic.stdout + pedantic.stderr)
        self.assertNotRegex(pedantic.stdout, r"(?m)^[EWIP]:", pedantic.stdout)

    def test_tarball_holds_the_same_files(self):
        with tarfile.open(one(os.path.join(LINUX, "sntp-clock-*-Linux.tar.gz"))) as tarball:
            names = {name.split("/", 1)[1] for name in tarball.getnames() if "/" in name}
        for path in INSTALLED:
            self.assertIn(path, names)

    def test_zip_holds_clock_exe_a_readme_and_the_licence(self):
        with zipfile.ZipFile(one(os.path.join(WINDOWS, "sntp-clock-*-win32.zip"))) as archive:
            names = {name.split("/", 1)[1] for name in archive.namelist() if "/" in name}
            top = archive.namelist()[0].split("/")[0]
            self.assertTrue(archive.read(f"{top}/clock.exe").startswith(b"MZ"))
            for text in ("README.txt", "LICENSE.txt", "Qarn.sample.txt"):
                lines = archive.read(f"{top}/{text}").split(b"\n")
                self.assertTrue(all(line.endswith(b"\r") for line in lines[:-1]), text)
        self.assertTrue({"clock.exe", "README.txt", "LICENSE.txt", "Qarn.sample.txt"} <= names,
                        names)


if __name__ == "__main__":
    LINUX, WINDOWS = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
