#!/usr/bin/env bash
# Installs what is missing, builds, and starts the reader (optionally on a PDF).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"  # what building and running need; not the tests' tools
"$here/scripts/build.sh"
exec "$here/build/driftleaf" "$@"
