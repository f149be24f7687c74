#!/usr/bin/env bash
# Builds the platform-free host library, its unit tests and its fuzz targets
# under AddressSanitizer + UndefinedBehaviorSanitizer (scripts/build-sanitized.sh),
# runs the unit tests once, then each fuzz target for a short while on its
# seed corpus (fuzz/corpus/<target>/). Any sanitizer finding, failed check or
# crash fails the run; a crashing input is left in build-asan/fuzz-crashes/.
#
#   scripts/test-sanitized.sh [seconds per fuzz target, default 20]
#
# bench/fuzz-long.sh runs the same targets for longer and prints figures.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-20}"
BUILD=build-asan  # as scripts/build-sanitized.sh makes it

. scripts/sanitizer-env.sh

scripts/build-sanitized.sh

status=0
echo "== host unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" || status=1

echo "== fuzz targets, ${SECONDS_PER_TARGET} s each"
scripts/fuzz-run.sh "$BUILD" "$SECONDS_PER_TARGET" || status=1
exit $status
