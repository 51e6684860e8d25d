#!/usr/bin/env bash
# Installs what is missing, then builds the clock and runs every test: once
# in a plain build and once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh" test

build_and_test() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== plain build"
build_and_test "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
  build_and_test "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCLOCK_SANITIZE=ON \
    -DCLOCK_BUILD_BENCHMARKS=OFF

echo "== all tests passed"
