#!/usr/bin/env bash
# Icon decoding benchmark. Usage: bench/icons/run.sh BUILD_DIR [ROUNDS [PREFIX]]
# BUILD_DIR is a build configured with -DHIERARCHY_BUILD_BENCH=ON (Release recommended); the
# benchmark's targets are built there first. The icons are generated into a temporary
# directory, and one process decodes them with the library and its peers in paired rounds;
# PREFIX runs only the comparisons whose names begin with it (such as "bitmaps").
# Without $DISPLAY the script runs itself again under a private Xvfb display.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BUILD_DIR [ROUNDS]" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
rounds="${2:-9}"
only="${3:-}"
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$0" "$build" "$rounds" \
        "$only"
fi

cmake --build "$build" --target icon_bench -j4 >/dev/null
bin="$build/bench/icons"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/icon_bench_generate" "$work"
"$bin/icon_bench_decoders" "$work" "$rounds" "$only"
