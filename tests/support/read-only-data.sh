#!/bin/sh
# Runs the reader ($DRIFTLEAF_READ_ONLY_BIN) with its data folder
# ($XDG_DATA_HOME/com.tamsel.app) mounted read-only in a mount namespace of
# its own, so that every write there fails, for root too, while the rest of
# the machine sees the folder as usual. unshare and sh exec, so the reader
# keeps this script's process id. Exits 97 when the mount cannot be made.
exec unshare --mount --propagation private sh -c '
  dir="$XDG_DATA_HOME/com.tamsel.app"
  mount --bind "$dir" "$dir" && mount -o remount,bind,ro "$dir" "$dir" || exit 97
  exec "$0" "$@"' "$DRIFTLEAF_READ_ONLY_BIN" "$@"
