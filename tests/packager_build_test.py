"""A copy of the tree built by the README's run command, installed and
uninstalled as the README says; and a packager's build of a copy: plain
CMake configures, builds, installs and packages it with GoogleTest, Google Benchmark and Python hidden
and a PATH of the build's own tools only. The install holds the program
and its desktop files; configured with GoogleTest, the tests whose tools
are missing (chronyd, not in the copy's .deps/) are listed and skipped.

Usage: packager_build_test.py SOURCE CMAKE"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = CMAKE = None
# What a packager's build needs and nothing the tests need.
BUILD_TOOLS = ("/usr/bin/gcc", "/usr/bin/g++", "/usr/bin/c++", "/usr/bin/cc", "/usr/bin/ld",
                "/usr/bin/as", "/usr/bin/ar", "/usr/bin/ranlib", "/usr/bin/make",
                "/usr/bin/gmake", "/usr/bin/sh", "/usr/bin/dpkg-shlibdeps", "/usr/bin/dpkg",
                "/usr/bin/dpkg-deb", "/usr/bin/fakeroot", "/usr/bin/objdump", "/usr/bin/strip",
                "/usr/bin/perl", "/usr/bin/tar", "/usr/bin/gzip", "/usr/bin/readelf",
                "/usr/bin/uname", "/usr/bin/file")


def copy_of_the_tree(work):
    """The tree as a clone has it, tracked files only, under work."""
    tree = os.path.join(work, "tree")
    files = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], check=True,
                           capture_output=True).stdout.decode().split("\0")
    for name in filter(None, files):
        os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
        shutil.copy2(os.path.join(SOURCE, name), os.path.join(tree, name))
    return tree


class PackagerBuildTest(unittest.TestCase):
    def test_the_readmes_install_after_the_run_command_and_its_uninstall(self):
        work = tempfile.mkdtemp(prefix="clock-install-")
        try:
            tree = copy_of_the_tree(work)
            # The run command, its clock asked only for its version.
            started = subprocess.run(["bash", "scripts/run.sh", "--version"], cwd=tree,
                                     text=True, capture_output=True, timeout=900)
            self.assertEqual(started.returncode, 0, started.stdout[-3000:] + started.stderr)
            self.assertIn("sntp-clock", started.stdout)
            home = os.path.join(work, "home")
            installed = subprocess.run([CMAKE, "--install", "build-release", "--prefix",
                                        os.path.join(home, ".local")], cwd=tree, text=True,
                                       capture_output=True, timeout=120)
            self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
            self.assertTrue(os.access(os.path.join(home, ".local/bin/sntp-clock"), os.X_OK))
            with open(os.path.join(tree, "build-release/install_manifest.txt")) as manifest:
                listed = manifest.read().split()
            self.assertIn(os.path.join(home, ".local/share/doc/sntp-clock/changelog.gz"), listed)
            removed = subprocess.run("xargs rm -f < build-release/install_manifest.txt",
                                     shell=True, cwd=tree, capture_output=True, text=True,
                                     timeout=60)
            self.assertEqual(removed.returncode, 0, removed.stderr)
            self.assertEqual([path for path in listed if os.path.lexists(path)], [])
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_plain_cmake_configures_builds_installs_and_packages(self):
        work = tempfile.mkdtemp(prefix="clock-packager-")
        try:
            tree = copy_of_the_tree(work)
            tools = os.path.join(work, "bin")
            os.mkdir(tools)
            for tool in BUILD_TOOLS:
                if os.path.exists(tool):
                    os.symlink(tool, os.path.join(tools, os.path.basename(tool)))
            for compiler in ("x86_64-linux-gnu-gcc-12", "x86_64-linux-gnu-g++-12",
                             "x86_64-linux-gnu-ld"):
                if os.path.exists(f"/usr/bin/{compiler}"):
                    os.symlink(f"/usr/bin/{compiler}", os.path.join(tools, compiler))
            environment = {"PATH": tools, "HOME": work, "LANG": "C.UTF-8"}
            build = os.path.join(work, "build")
            hidden = ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                      "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
                      "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"]

            def cmake(*arguments):
                result = subprocess.run([CMAKE, *arguments], env=environment, text=True,
                                        capture_output=True, timeout=600)
                self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr)
                return result.stdout

            configured = cmake("-S", tree, "-B", build, *hidden)
            self.assertIn("GoogleTest not found: the tests are not built", configured)
            cmake("--build", build, "-j", str(os.cpu_count() or 2))
            cmake("--install", build, "--prefix", os.path.join(work, "usr"))
            for path in ("bin/sntp-clock", "share/applications/sntp-clock.desktop",
                         "share/metainfo/org.example.sntp_clock.metainfo.xml",
                         "share/icons/hicolor/scalable/apps/sntp-clock.svg"):
                self.assertTrue(os.path.exists(os.path.join(work, "usr", path)), path)
            # The installed entry starts the installed program, whatever PATH is.
            with open(os.path.join(work, "usr/share/applications/sntp-clock.desktop")) as entry:
                self.assertIn(f"\nExec={os.path.join(work, 'usr/bin/sntp-clock')}\n", entry.read())
            cmake("--build", build, "--target", "package")
            self.assertTrue(any(name.endswith(".deb") for name in os.listdir(build)))

            # With GoogleTest but without the tools of the other tests: each of
            # those is listed, and reports itself skipped.
            with_tests = os.path.join(work, "build-tests")
            configured = cmake("-S", tree, "-B", with_tests, "-DCLOCK_BUILD_BENCHMARKS=OFF",
                               "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON")
            self.assertIn("clock_e2e: skipped, not found: chronyd", configured)
            listed = subprocess.run(["ctest", "--test-dir", with_tests, "-N"], env=dict(
                environment, PATH=tools + ":" + os.path.dirname(CMAKE)), text=True,
                capture_output=True, timeout=60).stdout
            for test in ("clock_e2e", "wayland_e2e", "chrony_peer_tests"):
                self.assertIn(test, listed)
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    SOURCE, CMAKE = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
