#!/usr/bin/env bash
# Builds the platform-free host library, its unit tests and its fuzz targets
# under AddressSanitizer + UndefinedBehaviorSanitizer with clang (build-asan/),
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
BUILD=build-asan

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

cmake -S . -B "$BUILD" -DDRIFTLEAF_SANITIZED_CORE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

status=0
echo "== host unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" || status=1

echo "== fuzz targets, ${SECONDS_PER_TARGET} s each"
scripts/fuzz-run.sh "$BUILD" "$SECONDS_PER_TARGET" || status=1
exit $status
