#!/usr/bin/env bash
# Installs what is missing, builds the clock and starts it. It runs in the
# directory this is started from, where it looks for its alarm file Qarn.txt.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build
# Presets are read from the top of the tree; the clock starts here.
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)")
exec "$root/build-release/clock/sntp-clock" "$@"
