#!/usr/bin/env bash
# Where a launch's CPU goes: samples the program and every process it starts
# (web, network, first-view helper) with perf for the first SECONDS after
# exec, then prints the samples by process and by process and library.
# Fresh user folders each run. Prints figures; never fails.
#
#   scripts/with-display.sh bench/launch-profile.sh [PDF] [SECONDS]
#
# PDF defaults to octave.pdf; SECONDS to 4. DRIFTLEAF_BIN profiles another
# build; OUT keeps perf.data there (default a new folder under /tmp).
set -uo pipefail
cd "$(dirname "$0")/.."
doc=${1:-/usr/share/doc/octave/octave.pdf}
secs=${2:-4}
bin=${DRIFTLEAF_BIN:-build/driftleaf}
out=${OUT:-$(mktemp -d /tmp/driftleaf-profile-XXXXXX)}
mkdir -p "$out"
if ! command -v perf >/dev/null; then echo "benchmark could not run: perf is not installed"; exit 0; fi
user=$(mktemp -d /tmp/driftleaf-profile-user-XXXXXX)
echo "profile of a launch with $(basename "$doc"), first ${secs} s, load average $(cut -d' ' -f1 /proc/loadavg)"
XDG_DATA_HOME=$user/data XDG_CACHE_HOME=$user/cache XDG_CONFIG_HOME=$user/config \
  perf record -q -F 999 -o "$out/perf.data" -- \
  sh -c '"$1" "$2" & p=$!; sleep "$3"; kill $p; wait $p' _ "$bin" "$doc" "$secs" >/dev/null 2>&1
sleep 1
rm -rf "$user"
# Samples are at 999 Hz: 1,000 samples are about one CPU-second.
echo "--- samples by process (about 1,000 per CPU-second)"
perf report -i "$out/perf.data" --no-children --sort comm --stdio -n -g none 2>/dev/null | grep -v '^#' | grep -v '^$' | head -20
echo "--- by process and library"
perf report -i "$out/perf.data" --no-children --sort comm,dso --stdio -n -g none 2>/dev/null | grep -v '^#' | grep -v '^$' | head -40
echo "perf data: $out/perf.data"
