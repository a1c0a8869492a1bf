#!/usr/bin/env bash
# Runs clang-tidy, as .clang-tidy sets it, over every C++ source of the project: the
# library, the runtime, the tool, the tests, the benchmarks, the fuzz targets and the
# examples. Any finding of a check that is on fails.
#
#   scripts/check_tidy.sh BUILD_DIR...
#
# Each BUILD_DIR is a build configured with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON and built (the
# tool's generated sources must be there): clang-tidy compiles each source as the first of
# these builds that compiles it does. A source that none of them compiles fails the check,
# so every part must be on in one of them (the fuzz targets need a clang build).
# JOBS sets how many sources are checked at once (default: one per CPU).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: check_tidy.sh BUILD_DIR..." >&2; exit 2; }
databases=()
for dir in "$@"; do
  if [ ! -f "$dir/compile_commands.json" ]; then
    echo "check_tidy: $dir/compile_commands.json missing (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
    exit 2
  fi
  databases+=("$(cd "$dir" && pwd)/compile_commands.json")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One database of every source, each with the command of the first build that has it.
python3 - "$work/compile_commands.json" "${databases[@]}" <<'PY'
import json, os, sys
merged, seen = [], set()
for path in sys.argv[2:]:
    for entry in json.load(open(path)):
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if source not in seen:
            seen.add(source)
            merged.append(entry)
json.dump(merged, open(sys.argv[1], "w"), indent=1)
PY
# tests/install/ holds projects of their own, built against an installed tree by the tests.
mapfile -t sources < <(cd "$root" && git ls-files 'hierarchy/*.cpp' 'tools/*.cpp' 'tests/*.cpp' \
  'bench/*.cpp' 'fuzz/*.cpp' 'examples/*.cpp' ':!tests/install/*' | sed "s|^|$root/|")
mapfile -t missing < <(python3 - "$work/compile_commands.json" "${sources[@]}" <<'PY'
import json, os, sys
known = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(sys.argv[1]))}
for source in sys.argv[2:]:
    if os.path.realpath(source) not in known:
        print(source)
PY
)
if [ ${#missing[@]} -gt 0 ]; then
  printf 'check_tidy: not compiled by the builds given: %s\n' "${missing[@]}" >&2
  exit 2
fi
log=$work/tidy.log
keep=${1%/}/tidy.log
if run-clang-tidy -p "$work" -quiet -j "${JOBS:-$(nproc)}" "${sources[@]}" >"$log" 2>&1; then
  cp "$log" "$keep"
  echo "check_tidy: ${#sources[@]} sources pass .clang-tidy"
else
  cp "$log" "$keep"
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "error:|warning:" | sort -u
  echo "check_tidy: findings of .clang-tidy (whole output in $keep)"
  exit 1
fi
