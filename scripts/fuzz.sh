#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each from its corpus
# in fuzz/corpus/ with the libFuzzer options given, printing its coverage
# and executions:
#
#   scripts/fuzz.sh -max_total_time=20    what the test command runs
#   scripts/fuzz.sh -runs=1000000         a million inputs each
#
# The corpus grows in a copy; a crash leaves its input in the current folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCLOCK_SANITIZE=ON -DCLOCK_BUILD_FUZZERS=ON -DBUILD_TESTING=OFF \
  -DCLOCK_BUILD_BENCHMARKS=OFF >/dev/null
fuzzers=(WaveImageFuzz:wave SntpReplyFuzz:sntp CalendarFuzz:calendar AlarmFileFuzz:alarm
         NtsFuzz:nts)
cmake --build "$root/build-fuzz" -j "$(nproc)" --target "${fuzzers[@]%%:*}"
for fuzzer in "${fuzzers[@]}"; do
  name=${fuzzer%%:*}
  corpus=$(mktemp -d)
  cp "$root/fuzz/corpus/${fuzzer##*:}"/* "$corpus"/
  log="$corpus.log"
  echo "-- $name"
  if ! "$root/build-fuzz/fuzz/$name" "$@" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    rm -rf "$corpus" "$log"
    echo "$name found a fault" >&2
    exit 1
  fi
  # The last progress line (edges seen: cov) and the count of inputs run.
  grep -E '^#[0-9]+[[:space:]].*cov:' "$log" | tail -n 1 || true
  grep -E '^stat::number_of_executed_units' "$log" || true
  rm -rf "$corpus" "$log"
done
