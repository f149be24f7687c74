#!/usr/bin/env bash
# Runs every fuzz target of a sanitized build for a while, starting from its
# seed corpus, and prints one line per target: executions and crashes.
# Exits non-zero when any target crashed (the input is kept in
# <build>/fuzz-crashes/<target>-*). Used by scripts/test-sanitized.sh and
# bench/fuzz-long.sh.
#
#   scripts/fuzz-run.sh <build dir> <seconds per target> [extra libFuzzer flags...]
set -uo pipefail
cd "$(dirname "$0")/.."
# Absolute: some targets change their working directory.
BUILD="$(realpath "$1")"
SECONDS_PER_TARGET="$2"
shift 2
. scripts/sanitizer-env.sh

status=0
# Crashes of an earlier run were reported by it.
rm -rf "$BUILD/fuzz-crashes"
mkdir -p "$BUILD/fuzz-crashes"
for seeds in "$PWD"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  # New inputs go to a working corpus in the build tree; the seeds stay as committed.
  work="$BUILD/fuzz-corpus/$target"
  mkdir -p "$work"
  log="$BUILD/fuzz-$target.log"
  "$BUILD/fuzz/fuzz_$target" "$work" "$seeds" \
    -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$BUILD/fuzz-crashes/$target-" "$@" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  crashes=$(find "$BUILD/fuzz-crashes" -name "$target-*" | wc -l)
  corpus=$(find "$work" -type f | wc -l)
  printf '%-18s %10s executions  %3s s  corpus %5s  crashes %s\n' \
    "$target" "${runs:-?}" "$SECONDS_PER_TARGET" "$corpus" "$crashes"
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    status=1
    tail -40 "$log"
  fi
done
exit $status
