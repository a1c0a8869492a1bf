#!/usr/bin/env bash
# Icon decoding benchmark. Usage: bench/icons/run.sh BUILD_DIR
# BUILD_DIR is a build configured with -DHIERARCHY_BUILD_BENCH=ON (Release recommended); the
# benchmark's targets are built there first. The icons are generated into a temporary
# directory. Each decoder runs in a process of its own over the same files; the time is the
# fastest of several passes, measured inside the process after the display is opened.
# Without $DISPLAY the script runs itself again under a private Xvfb display.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a "$0" "$build"
fi

cmake --build "$build" --target icon_bench -j"$(nproc)" >/dev/null
bin="$build/bench/icons"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/icon_bench_generate" "$work"

# seconds DECODER ARGS...: the fastest pass of DECODER in seconds.
seconds() {
    local decoder="$1"
    shift
    local result
    result="$("$bin/icon_bench_$decoder" "$@")" || {
        echo "bench: $decoder failed on $*" >&2
        exit 1
    }
    echo "$result" >&2
    awk '{ print $2 }' <<<"$result"
}

# compare NAME TARGET OURS XPM PIXBUF: one result line.
compare() {
    awk -v name="$1" -v target="$2" -v ours="$3" -v xpm="$4" -v pixbuf="$5" 'BEGIN {
        fastest = xpm < pixbuf ? xpm : pixbuf
        printf "%s: %.2fx fastest peer (libXpm %.3fs, gdk-pixbuf %.3fs) (target <= %s)\n",
               name, ours / fastest, xpm, pixbuf, target
    }'
}

for form in 2cpp 1cpp; do
    file="$work/large-$form.xpm"
    ours="$(seconds hierarchy --display --repeat 20 "$file")"
    ours_null="$(seconds hierarchy --no-display --repeat 20 "$file")"
    xpm="$(seconds libxpm --display --repeat 20 "$file")"
    pixbuf="$(seconds gdk_pixbuf --repeat 20 "$file")"
    echo "(icon-1024-$form without a display: ${ours_null}s)" >&2
    compare "icon-1024-$form" 0.33 "$ours" "$xpm" "$pixbuf"
done

small="$work/small"
ours_display="$(seconds hierarchy --display --repeat 5 "$small")"
ours_null="$(seconds hierarchy --no-display --repeat 5 "$small")"
xpm="$(seconds libxpm --display --repeat 5 "$small")"
pixbuf="$(seconds gdk_pixbuf --repeat 5 "$small")"
compare icons-small-display 1.0 "$ours_display" "$xpm" "$pixbuf"
compare icons-small-null 0.33 "$ours_null" "$xpm" "$pixbuf"
