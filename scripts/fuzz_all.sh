#!/usr/bin/env bash
# Builds every libFuzzer target and runs each for SECONDS (default 30). Exits non-zero on
# any finding (crash, sanitizer report, leak, time-out or memory limit) and when a target
# does not build. Does nothing, successfully, without clang.
#
#   scripts/fuzz_all.sh [SECONDS]
set -uo pipefail

cd "$(dirname "$0")/.." || exit 1
root=$(pwd)
seconds=${1:-30}
if ! command -v clang++ >/dev/null; then
  echo "fuzz_all: clang++ not found, fuzzing skipped"
  exit 0
fi
export FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-$root/build/fuzz}

status=0
for source in fuzz/targets/*_fuzzer.cpp; do
  name=$(basename "$source" _fuzzer.cpp)
  log="$FUZZ_BUILD_DIR/fuzz-$name.log"
  mkdir -p "$FUZZ_BUILD_DIR"
  if scripts/fuzz.sh "$name" "$seconds" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "fuzz_all: $name: no finding in ${seconds}s (${runs:-?} runs)"
  else
    echo "fuzz_all: $name: FINDING or failure; the end of $log:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
