#!/usr/bin/env bash
# Runs every test: host unit tests (CTest, also under AddressSanitizer and
# UndefinedBehaviorSanitizer, with a short fuzz run), page tests in headless Chromium,
# and end-to-end tests of the real program under Xvfb (and Wayland), which
# include the Debian package built here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh
. scripts/env.sh

status=0
echo "== host unit tests"
ctest --test-dir build --output-on-failure -j"$(nproc)" || status=1

echo "== host library under sanitizers, and a short fuzz run"
scripts/test-sanitized.sh 20 || status=1

echo "== page tests (headless Chromium)"
node --test --test-concurrency=1 --test-timeout=120000 tests/page/ || status=1

echo "== Debian package"
if ! out=$(cmake --build build --target package 2>&1); then echo "$out"; status=1; fi

echo "== end-to-end tests (real window under Xvfb)"
scripts/with-display.sh node --test --test-concurrency=1 --test-timeout=300000 tests/e2e/ || status=1

exit $status
