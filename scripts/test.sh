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
build_and_test "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCLOCK_SANITIZE=ON \
    -DCLOCK_BUILD_BENCHMARKS=OFF

echo "== Windows, 32-bit: clock.exe and the portable tests, under wine"
"$root/scripts/wine-prefix.sh"
cmake -S "$root" -B "$root/build-win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCLOCK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-win32" -j "$jobs"
# One at a time: the tests share one wine prefix and its server.
ctest --test-dir "$root/build-win32" --output-on-failure
WINEPREFIX="$root/.deps/wine32" wineserver -w

echo "== Windows, 64-bit: clock.exe"
cmake -S "$root" -B "$root/build-win64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCLOCK_BUILD_TESTS=OFF -DCLOCK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-win64" -j "$jobs"

echo "== fuzzers, ${FUZZ_SECONDS:=20} s each"
"$root/scripts/fuzz.sh" -max_total_time="$FUZZ_SECONDS"

echo "== all tests passed"
