#!/bin/sh
# Runs a program with its per-user folders (data, cache, configuration) under
# DIR, which is kept between runs: the "later launch" of a start-up
# comparison, where the first run fills the folders and the next ones find
# them warm.
#
#   bench/with-user-folder.sh DIR PROGRAM [ARG...]
dir=$1
shift
mkdir -p "$dir/data" "$dir/cache" "$dir/config"
XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" exec "$@"
