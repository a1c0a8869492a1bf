#!/usr/bin/env bash
# Usage: bench/paths/run.sh BUILD_DIR [ROUNDS]
# Normalises a 700 KB path of 100 000 components in paired rounds with os.path.normpath
# on the same path, and the same mix with 10x the components, and prints one line per
# comparison.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [ROUNDS]}
rounds=${2:-9}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target bench_paths >/dev/null
bin=$(find "$build" -name bench_paths -type f -perm -u+x | head -n 1)
[ -n "$bin" ] || { echo "bench_paths not built; configure with -DHIERARCHY_BUILD_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_path.py" 100000 "$work/p100k"
python3 "$here/make_path.py" 1000000 "$work/p1m"
python3 "$here/compare.py" "$bin" "$work/p100k" "$work/p1m" "$rounds"
