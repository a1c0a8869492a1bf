#!/usr/bin/env bash
# Builds in Release (the bench preset of CMakePresets.json, in BUILD_DIR, default
# build/bench) and runs every benchmark of the project side by side with its peers.
# Every side-by-side figure is the median of paired rounds (the project and its peer
# timed back to back, in alternating order), printed one line per comparison, such as
#   readline-lf: 1.20× getline(3) (median of 11 paired rounds, spread 1.15–1.31)
# and, where a workload has one, a NAME-limit line: the least any implementation must do,
# timed the same way against the same peer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-$root/build/bench}
cmake -S "$root" --preset bench -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
status=0
for area in streams paths fs icons tool; do
  runner=bench/$area/run.sh
  if [ -x "$runner" ]; then
    "$runner" "$build" || { echo "$area: benchmark failed to run" >&2; status=1; }
  fi
done
exit $status
