#!/usr/bin/env bash
# The demo of hierarchy: builds the library and hierarchy-icon, decodes the bundled icons
# in examples/icons, prints what was found and writes out/sheet.png (all icons) and
# out/preview.png (one icon), then shows a file read line by line through FileInStream.
# Colour names are resolved on the X display: $DISPLAY when it is set, otherwise a private
# Xvfb display that the demo starts (and, without Xvfb, the built-in table).
# Run it from anywhere; it works in the repository it lives in.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build/demo"
out="$repo/out"
icons="$repo/examples/icons"

# What the demo needs: a command to find, and the Debian package that brings it.
needed_packages=()
need() { # need PACKAGE TEST...
    local package="$1"
    shift
    if ! "$@" >/dev/null 2>&1; then
        needed_packages+=("$package")
    fi
}
need cmake command -v cmake
need g++ command -v g++
need libx11-dev test -e /usr/include/X11/Xlib.h
need libcli11-dev test -e /usr/include/CLI/CLI.hpp
need nlohmann-json3-dev test -e /usr/include/nlohmann/json.hpp
need libcairo2-dev test -e /usr/include/cairo/cairo.h
need xvfb command -v Xvfb
need xauth command -v xauth

if ((${#needed_packages[@]})); then
    if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
        echo "demo: installing ${needed_packages[*]}"
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y "${needed_packages[@]}"
    else
        echo "demo: missing packages; install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${needed_packages[*]}" >&2
        exit 1
    fi
fi

# Without a display, the rest runs under a private X server, started once, so that the
# build happens once and the icons are decoded on that server.
if [[ -z "${DISPLAY:-}" && -z "${HIERARCHY_DEMO_IN_XVFB:-}" ]] && command -v xvfb-run >/dev/null; then
    echo "demo: no \$DISPLAY; starting a private Xvfb display"
    HIERARCHY_DEMO_IN_XVFB=1 exec xvfb-run -a "$0" "$@"
fi

echo "demo: building into $build"
mkdir -p "$build"
cmake -S "$repo" --preset release -B "$build" >"$build/demo-configure.log" 2>&1 ||
    { cat "$build/demo-configure.log" >&2; exit 1; }
cmake --build "$build" --target hierarchy-icon example_numbered_lines -j"$(nproc)" >"$build/demo-build.log" 2>&1 ||
    { tail -40 "$build/demo-build.log" >&2; exit 1; }
tool="$build/tools/icon/hierarchy-icon"

mkdir -p "$out"
cd "$repo"
mapfile -t files < <(find examples/icons -maxdepth 1 -type f | sort)

run_tool() {
    "$tool" "${files[@]}" --sheet "$out/sheet.png" "$@"
    "$tool" "$icons/folder.xpm" --preview "$out/preview.png" "$@" >/dev/null
}

if [[ -n "${DISPLAY:-}" ]]; then
    echo "demo: decoding on display $DISPLAY"
    run_tool --display="$DISPLAY"
else
    echo "demo: no \$DISPLAY and no Xvfb; decoding without a display"
    run_tool --no-display
fi

echo "demo: wrote $out/sheet.png and $out/preview.png"
echo
echo "demo: examples/text/line_endings.txt read line by line (LF, CR LF and a lone CR end lines):"
"$build/examples/example_numbered_lines" "$repo/examples/text/line_endings.txt"
