#!/usr/bin/env bash
# Compares the icon holder with libXpm and libX11 on real icon files, on one X display.
#
#   scripts/icon_fidelity.sh [-v] [DIR...]
#
# Each DIR is searched recursively (for instance a package unpacked by
# scripts/unpack_icon_packages.sh); prints every file that does not come out identical
# and a summary line per DIR. Without a DIR, the packages listed in
# scripts/icon_packages.txt are unpacked into ICON_PACKAGES_DIR (default
# build/icon-packages; packages already there are kept) and compared. Runs under its own
# Xvfb when $DISPLAY is not set.
# BUILD_DIR names the build tree that holds tests/fidelity/icon_fidelity (default
# build/plain, the plain build of scripts/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${BUILD_DIR:-$root/build/plain}/tests/fidelity/icon_fidelity
if [ ! -x "$tool" ]; then
  echo "icon_fidelity.sh: $tool not built (it needs libXpm)" >&2
  exit 2
fi
verbose=()
if [ "${1:-}" = "-v" ]; then
  verbose=(-v)
  shift
fi
if [ $# -eq 0 ]; then
  mapfile -t folders < <("$root/scripts/listed_icon_packages.sh" \
    "${ICON_PACKAGES_DIR:-$root/build/icon-packages}")
  set -- "${folders[@]}"
fi
set -- "${verbose[@]}" "$@"
if [ -n "${DISPLAY:-}" ]; then
  exec "$tool" "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$tool" "$@"
