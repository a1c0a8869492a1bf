#!/usr/bin/env bash
# Runs one libFuzzer target for a while.
#
#   scripts/fuzz.sh TARGET [SECONDS]     e.g. scripts/fuzz.sh path_helpers 600
#
# TARGET is a name from fuzz/targets (path_helpers, whitespace, line_reading,
# icon_decoding), with or without the "fuzz_" prefix. The fuzzers are built with clang
# (the fuzz preset of CMakePresets.json) into $FUZZ_BUILD_DIR (default build/fuzz) when
# needed. The run starts from the committed corpus fuzz/corpus/TARGET and keeps what it
# finds in a scratch corpus beside the build (the committed corpus is not changed); a
# crash input is written to fuzz/artifacts/ and the script exits non-zero. Turn such an
# input into a regression case under tests/hostile/.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
name=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
name=${name#fuzz_}
seconds=${2:-60}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset fuzz -B "$build" >/dev/null
fi
cmake --build "$build" --target "fuzz_$name" -j "$jobs" >/dev/null

binary="$build/fuzz/targets/fuzz_$name"
scratch="$build/fuzz-corpus/$name"
artifacts="$root/fuzz/artifacts/$name"
mkdir -p "$scratch" "$artifacts"
seeds=()
[ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")

# Larger inputs for the readers of whole files; the icon decoder may reserve blocks of up
# to 2 GiB of address space, lazily zeroed, for headers that claim large sizes.
max_len=4096
extra=()
case $name in
  icon_decoding) extra+=(-malloc_limit_mb=4096) ;;
esac

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "${extra[@]}" "$scratch" "${seeds[@]}"
