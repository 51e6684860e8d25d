#!/usr/bin/env bash
# Installs what is missing, then builds the clock and runs every test: once
# in a plain build and once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh" test

# Each configuration is a preset of CMakePresets.json.
build_and_test() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

echo "== plain build"
build_and_test default

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
build_and_test sanitize

echo "== Windows, 32-bit: clock.exe and the portable tests, under wine"
"$root/scripts/wine-prefix.sh"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
# One at a time (the preset's jobs): the tests share one wine prefix and its server.
ctest --preset win32
WINEPREFIX="$root/.deps/wine32" wineserver -w

echo "== Windows, 64-bit: clock.exe"
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$jobs"

echo "== packages"
cmake --build "$root/build" --target package -j "$jobs"
cmake --build "$root/build-win32" --target package -j "$jobs"
python3 "$root/tests/package_test.py" "$root/build" "$root/build-win32"

echo "== fuzzers, ${FUZZ_SECONDS:=20} s each"
"$root/scripts/fuzz.sh" -max_total_time="$FUZZ_SECONDS"

echo "== all tests passed"
