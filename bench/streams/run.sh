#!/bin/sh
# Runs the line reading comparison of a Release build configured with
# -DHIERARCHY_BUILD_BENCH=ON: run.sh BUILD_DIR [directory for the generated files].
# Prints one line per comparison; notes go to standard error.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [FILE_DIR]" >&2
    exit 2
fi
build=$1
files=${2:-${TMPDIR:-/tmp}}
cmake --build "$build" --target line_reading_bench >/dev/null 2>&1
exec "$build/bench/streams/line_reading_bench" "$files"
