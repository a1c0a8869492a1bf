#!/usr/bin/env bash
# The library's CMake files name their sources and public headers (their file sets HEADERS)
# one by one. This check finds the files they forget: every tracked .cpp under hierarchy/
# and every header outside a detail/ folder (a public one, or a private one shared between
# folders, such as those of system/ and runtime/text/, named among the sources) must be
# named in the CMakeLists.txt of its folder or of the nearest folder above that has one. CMake checks the headers it is
# told of (each compiles on its own, and the install test compiles the installed ones), but
# a header left out of its file set is neither installed nor checked: only this finds one
# that no other public header includes. Exits non-zero and names each forgotten file.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
while IFS= read -r file; do
  case "$file" in
    *.hpp) case "/$file" in */detail/*) continue ;; esac ;;
  esac
  dir=$(dirname "$file")
  while [ ! -f "$dir/CMakeLists.txt" ]; do dir=$(dirname "$dir"); done
  relative=${file#"$dir/"}
  if ! grep -qE "(^|[[:space:]])${relative//./\\.}([[:space:]]|\)|$)" "$dir/CMakeLists.txt"; then
    echo "check_source_lists: $file is not named in $dir/CMakeLists.txt"
    status=1
  fi
done < <(git ls-files -- 'hierarchy/*.cpp' 'hierarchy/*.hpp')
[ $status -eq 0 ] && echo "check_source_lists: every source and public header is listed"
exit $status
