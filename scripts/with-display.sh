#!/usr/bin/env bash
# Runs a command inside a private session bus and a virtual X display with a
# window manager, the way the reader runs on a desktop.
set -euo pipefail
if [ "${DRIFTLEAF_IN_DISPLAY:-}" = 1 ]; then exec "$@"; fi
export DRIFTLEAF_IN_DISPLAY=1
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \
  bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 0.5; "$@"; rc=$?; kill $wm 2>/dev/null; exit $rc' _ "$@"
