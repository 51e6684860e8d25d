"""Puts the tests' shared modules (tests/x11: the clock's environment, the
window lookups and picture comparisons, the flip watcher) on the module
path of a benchmark run by hand; ctest gives the tests the same path."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "x11"))
