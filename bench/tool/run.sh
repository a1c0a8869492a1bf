#!/usr/bin/env bash
# hierarchy-icon benchmark. Usage: bench/tool/run.sh BUILD_DIR
# Times a contact sheet of the icons of one real icon directory of mixed sizes (fvwm-icons'
# /usr/share/pixmaps/fvwm, or ICON_DIR), a sheet of 2 000 icons, and the listing of a 40-byte
# pixmap that claims 1 x 400 000 000 pixels; each run's wall time and peak resident memory
# are measured for the tool's process alone. Then the tool's start: `-q` on one small bitmap
# against a small program that links libX11 and reads the same file, in paired rounds
# (START_ROUNDS of them, 400 by default), and its limit: a program that only holds
# libhierarchy, linked as the tool is (bench/tool/CMakeLists.txt), against the same reader.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
cmake --build "$build" --target hierarchy-icon read_bitmap_with_libx11 load_library_only -j"$(nproc)" >/dev/null
tool="$build/tools/icon/hierarchy-icon"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# measure NAME SECONDS MEGABYTES ARGS...: one result line for the tool run with ARGS.
measure() {
    python3 - "$@" <<'PY'
import resource, subprocess, sys, time
name, seconds_target, megabytes_target, tool, *arguments = sys.argv[1:]
started = time.monotonic()
result = subprocess.run([tool, *arguments], stdout=subprocess.DEVNULL)
elapsed = time.monotonic() - started
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
if result.returncode not in (0, 1):
    sys.exit(f"{name}: the tool failed with status {result.returncode}")
print(f"{name}: {elapsed:.2f}s, {peak_mb:.0f} MB "
      f"(target <= {seconds_target}s, <= {megabytes_target} MB)")
PY
}

dir="${ICON_DIR:-/usr/share/pixmaps/fvwm}"
if [[ -d "$dir" ]]; then
    mapfile -t icons < <(find "$dir" -maxdepth 1 -type f | sort)
    measure "sheet-${#icons[@]}-icons" 2 300 "$tool" -q --sheet "$work/sheet.png" "${icons[@]}"
else
    echo "sheet: $dir not found (install fvwm-icons or set ICON_DIR)" >&2
fi

# 2 000 icons: the installed ones, repeated when there are fewer.
mapfile -t found < <(find /usr/share/icons /usr/share/pixmaps -type f \
    \( -name '*.xpm' -o -name '*.xbm' \) 2>/dev/null | sort)
if ((${#found[@]} > 0)); then
    many=()
    while ((${#many[@]} < 2000)); do
        many+=("${found[@]:0:$((2000 - ${#many[@]}))}")
    done
    measure "sheet-2000-icons" 10 300 "$tool" -q --sheet "$work/many.png" "${many[@]}"
    if command -v identify >/dev/null; then
        echo "(sheet-2000-icons: identify reads $(identify -format '%m %wx%h' "$work/many.png"))" >&2
    fi
fi

printf '"1 400000000 1 1",\n"a c #F00",\n"a",\n"a"\n' >"$work/huge.xpm"
measure "list-40-byte-claim" 1 64 "$tool" "$work/huge.xpm"
measure "blocks-40-byte-claim" 1 64 "$tool" "$work/huge.xpm" --image /dev/null --mask /dev/null

# One small bitmap, once per process, as `find -exec` runs the tool.
python3 "$here/start_rounds.py" "start-one-bitmap" "a libX11 reader" "${START_ROUNDS:-400}" \
    -- "$tool" -q "$here/../../examples/icons/heart.xbm" \
    -- "$build/bench/tool/read_bitmap_with_libx11" "$here/../../examples/icons/heart.xbm"
python3 "$here/start_rounds.py" "limit start-one-bitmap" "a libX11 reader" "${START_ROUNDS:-400}" \
    -- "$build/bench/tool/load_library_only" \
    -- "$build/bench/tool/read_bitmap_with_libx11" "$here/../../examples/icons/heart.xbm"
