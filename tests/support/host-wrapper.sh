#!/bin/sh
# Started by WebKitWebDriver in place of the reader: runs the real program
# with the arguments it was given and records its pid and exit status in
# $DRIFTLEAF_TEST_STATE, so tests can check how the program ended.
"$DRIFTLEAF_TEST_BIN" "$@" &
child=$!
echo "$child" > "$DRIFTLEAF_TEST_STATE/pid"
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
wait "$child"
status=$?
# `wait` returns early when a trapped signal arrives; wait for the real end.
while kill -0 "$child" 2>/dev/null; do wait "$child"; status=$?; done
echo "$status" > "$DRIFTLEAF_TEST_STATE/status"
exit "$status"
