#!/bin/sh
# Runs a program with its per-user folders (data, cache, configuration) under
# DIR, which is kept between runs: the "later launch" of a start-up
# comparison, where the first run fills the folders and the next ones find
# them warm. With --from SNAPSHOT, DIR is first made a copy of SNAPSHOT, so
# every run finds the same folders (a run that turned a page does not move
# where the next one resumes).
#
#   bench/with-user-folder.sh DIR [--from SNAPSHOT] PROGRAM [ARG...]
dir=$1
shift
if [ "$1" = --from ]; then
  rm -rf "$dir"
  cp -a "$2" "$dir"
  shift 2
fi
mkdir -p "$dir/data" "$dir/cache" "$dir/config"
XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" exec "$@"
