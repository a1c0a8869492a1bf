#!/usr/bin/env bash
# Usage: bench/paths/run.sh BUILD_DIR
# Normalises a 700 KB path of 100 000 components next to os.path.normpath on the same
# path, and the same mix with 10x the components, and prints one line per comparison.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target bench_paths >/dev/null
bin=$(find "$build" -name bench_paths -type f -perm -u+x | head -n 1)
[ -n "$bin" ] || { echo "bench_paths not built; configure with -DHIERARCHY_BUILD_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_path.py" 100000 "$work/p100k"
python3 "$here/make_path.py" 1000000 "$work/p1m"

"$bin" "100k=$work/p100k" "1m=$work/p1m" --benchmark_filter='normalize8' \
  --benchmark_repetitions=5 --benchmark_min_time=0.2 --benchmark_format=json \
  >"$work/result.json" 2>/dev/null
peer=$(python3 "$here/normpath_peer.py" "$work/p100k")

python3 - "$work/result.json" "$peer" "$(stat -c %s "$work/p100k")" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def best(name):
    # Fastest repetition, in seconds per call.
    times = [r["real_time"] for r in runs
             if r.get("run_name") == name and r.get("run_type") == "iteration"]
    unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[
        next(r["time_unit"] for r in runs if r.get("run_name") == name)]
    return min(times) * unit
small, large = best("normalize8/100k"), best("normalize8/1m")
peer = float(sys.argv[2])
size_kb = int(sys.argv[3]) / 1000
print("# path of %.0f KB: normalizeFileName %.3f ms, os.path.normpath %.3f ms; "
      "10x path %.3f ms" % (size_kb, small * 1e3, peer * 1e3, large * 1e3))
print("normalize-700k: %.2fx os.path.normpath (target <= 1.0)" % (small / peer))
print("normalize-linear: %.1fx for 10x components (target <= 12.0)" % (large / small))
PY
