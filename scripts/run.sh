#!/usr/bin/env bash
# Installs what is missing, builds the clock and starts it. It runs in the
# directory this is started from, where it looks for its alarm file Qarn.txt.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release \
  -DCLOCK_BUILD_TESTS=OFF -DCLOCK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-release" -j "$(nproc)" --target clock
exec "$root/build-release/clock/clock"
