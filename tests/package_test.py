"""What the packages hold: the .deb and the .tar.gz of a Linux build, the
.zip of a Windows one, each made by its build's package target.

Usage: package_test.py LINUX_BUILD WINDOWS_BUILD"""
import glob
import os
import subprocess
import sys
import tarfile
import unittest
import zipfile

LINUX = WINDOWS = None
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Paths below the installation prefix.
INSTALLED = (["bin/sntp-clock", "share/applications/sntp-clock.desktop",
              "share/metainfo/sntp-clock.metainfo.xml",
              "share/icons/hicolor/scalable/apps/sntp-clock.svg",
              "share/doc/sntp-clock/LICENSE"]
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
        self.assertTrue({"clock.exe", "README.txt", "LICENSE.txt"} <= names, names)


if __name__ == "__main__":
    LINUX, WINDOWS = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
