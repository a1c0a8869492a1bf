#!/usr/bin/env bash
# Builds in Release and runs every benchmark of the project side by side with its peers.
# Prints one line per comparison, such as
#   readline-lf: 1.4x getline(3) (target <= 2.0)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-$root/build/bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHIERARCHY_BUILD_BENCH=ON \
  -DHIERARCHY_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
status=0
for area in streams paths fs icons tool; do
  runner=bench/$area/run.sh
  if [ -x "$runner" ]; then
    "$runner" "$build" || { echo "$area: benchmark failed to run" >&2; status=1; }
  fi
done
exit $status
