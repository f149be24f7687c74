#!/usr/bin/env bash
# Configures and builds the platform-free host library, its unit tests and its
# fuzz targets with clang under AddressSanitizer + UndefinedBehaviorSanitizer
# into build-asan/ (see cmake/sanitized-core.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DDRIFTLEAF_SANITIZED_CORE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-asan -j"$(nproc)"
