#!/usr/bin/env bash
# Usage: bench/fs/run.sh BUILD_DIR [PAIRS]
# Makes a tree of about 10 000 files and 130 MB (a copy of /usr/include) in a temporary
# directory, then times copyPath against cp -a and deletePath against rm -rf on it, and
# the copy of a 4 GiB sparse file holding 1 MiB of data.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [PAIRS]}
pairs=${2:-9}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target bench_fs_tool >/dev/null
tool=$(find "$build" -name bench_fs_tool -type f -perm -u+x | head -n 1)
[ -n "$tool" ] || { echo "bench_fs_tool not built; configure with -DHIERARCHY_BUILD_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hierarchy-fs-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -a /usr/include "$work/tree"
echo "# tree: $(find "$work/tree" -type f | wc -l) files, $(du -sm "$work/tree" | cut -f1) MB"
python3 "$here/compare.py" "$tool" "$work/tree" "$work" "$pairs"
