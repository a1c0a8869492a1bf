#!/usr/bin/env bash
# Compares the built libraries with the ABI recorded in abi/, the promise of the 1.x
# series: an incompatible change (a symbol removed, a type's layout or virtual table
# changed, a function's signature changed) fails; additions pass and are listed.
#
#   scripts/check_abi.sh BUILD_DIR            compare
#   scripts/check_abi.sh BUILD_DIR --record   record the built libraries as the new ABI
#
# BUILD_DIR is a build with debug information (RelWithDebInfo or Debug, as the plain
# build of scripts/test.sh): the layout of the classes is read from it. A library without
# debug information is compared by its symbol list only, with a notice. Needs abidw and
# abidiff (Debian's abigail-tools). abi/private_state.suppr names the private types whose
# layout is no part of the ABI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: check_abi.sh BUILD_DIR [--record]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
record=${2:-}

# library file in the build, record in abi/
libraries=(
  "hierarchy/libhierarchy.so.1 abi/libhierarchy.so.1.abi"
  "hierarchy/runtime/libhierarchy-runtime.so.1 abi/libhierarchy-runtime.so.1.abi"
)

has_debug_info() { # file
  readelf -S "$1" 2>/dev/null | grep -q '\.debug_info'
}

suppressions=(--suppressions "$root/abi/private_state.suppr")

status=0
for entry in "${libraries[@]}"; do
  read -r library abi <<<"$entry"
  file=$(readlink -f "$build/$library")
  if [ ! -f "$file" ]; then
    echo "check_abi: $build/$library not built" >&2
    exit 2
  fi
  if [ "$record" = "--record" ]; then
    has_debug_info "$file" || { echo "check_abi: $file has no debug information" >&2; exit 2; }
    abidw --exported-interfaces-only --no-corpus-path --no-show-locs --out-file "$root/$abi" "$file"
    echo "check_abi: recorded $abi"
    continue
  fi
  if ! has_debug_info "$file"; then
    echo "check_abi: $library has no debug information: comparing its symbols only"
  fi
  # Everything but additions must be equal.
  set +e
  report=$(abidiff --exported-interfaces-only "${suppressions[@]}" --no-added-syms "$root/$abi" "$file")
  result=$?
  set -e
  if [ $result -ne 0 ]; then
    echo "check_abi: $library breaks the recorded ABI (abidiff status $result):"
    echo "$report"
    status=1
    continue
  fi
  added=$(abidiff --exported-interfaces-only "${suppressions[@]}" --added-fns --added-vars "$root/$abi" "$file" |
    grep -E "^  \[A\]" || true)
  if [ -n "$added" ]; then
    echo "check_abi: $library keeps the recorded ABI and adds:"
    echo "$added"
  else
    echo "check_abi: $library keeps the recorded ABI"
  fi
done
exit $status
