#!/usr/bin/env bash
# Checks the names of members in the sources of the library and the tool with clang-tidy's
# readability-identifier-naming, as .clang-tidy sets it: private and protected data members
# begin with m_, public ones (the fields of plain structs) are bare.
#
#   scripts/check_naming.sh BUILD_DIR
#
# BUILD_DIR is a build configured with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON (the plain build
# of scripts/test.sh): clang-tidy compiles each source as that build does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check_naming.sh BUILD_DIR}" && pwd)
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check_naming: $build/compile_commands.json missing (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 2
fi
mapfile -t sources < <(cd "$root" && git ls-files 'hierarchy/*.cpp' 'tools/*.cpp' | sed "s|^|$root/|")
if run-clang-tidy -p "$build" -quiet -j "${JOBS:-$(nproc)}" "${sources[@]}" >"$build/naming.log" 2>&1; then
  echo "check_naming: ${#sources[@]} sources follow .clang-tidy"
else
  grep -E "error:|warning:" "$build/naming.log" | sort -u
  echo "check_naming: names that do not follow .clang-tidy (whole output in $build/naming.log)"
  exit 1
fi
