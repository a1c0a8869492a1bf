#!/usr/bin/env bash
# Icon decoding benchmark. Usage: bench/icons/run.sh BUILD_DIR [ROUNDS [PREFIX]]
# BUILD_DIR is a build configured with -DHIERARCHY_BUILD_BENCH=ON (Release recommended); the
# benchmark's targets are built there first. The icons are generated into a temporary
# directory, and one process decodes them with the library and its peers in paired rounds;
# PREFIX runs only the comparisons whose names begin with it (such as "bitmaps").
# The real pixmaps of the Debian packages in scripts/icon_packages.txt are decoded as one
# list too: they are unpacked once into ICON_PACKAGES_DIR (default BUILD_DIR/icon-packages)
# with scripts/unpack_icon_packages.sh; where they cannot be fetched that line is left out
# with a notice. Without $DISPLAY the script runs itself again under a private Xvfb display.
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
root="$(cd "$(dirname "$0")/../.." && pwd)"
packages="${ICON_PACKAGES_DIR:-$build/icon-packages}"
mapfile -t wanted < <(grep -v '^#' "$root/scripts/icon_packages.txt")
missing=()
for package in "${wanted[@]}"; do
    [[ -d "$packages/$package" ]] || missing+=("$package")
done
if ((${#missing[@]} > 0)) &&
    ! "$root/scripts/unpack_icon_packages.sh" "$packages" "${missing[@]}" >/dev/null 2>&1; then
    echo "icons-real: the packages of scripts/icon_packages.txt cannot be fetched; left out" >&2
else
    find "$packages" -type f -name '*.xpm' | sort >"$work/real-pixmaps.txt"
fi
"$bin/icon_bench_decoders" "$work" "$rounds" "$only"
