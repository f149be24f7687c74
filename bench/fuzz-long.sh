#!/usr/bin/env bash
# Long fuzz run of every host fuzz target under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/, built by scripts/build-sanitized.sh).
# Prints executions, corpus size and crashes per target; a crash leaves its
# input in build-asan/fuzz-crashes/.
#
#   bench/fuzz-long.sh [seconds per target, default 600]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-600}"
scripts/build-sanitized.sh >/dev/null
echo "fuzzing each target for ${SECONDS_PER_TARGET} s on $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg)"
# A crash is a finding to report, not a failure of the benchmark.
scripts/fuzz-run.sh build-asan "$SECONDS_PER_TARGET" -max_len=8192 || true
