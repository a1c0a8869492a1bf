#!/usr/bin/env bash
# Sets up a fresh Debian machine for the project, then checks the formatting, builds and
# runs every test: the whole suite (with the examples and the install test, which builds a
# user's program against an installed tree) plainly and under
# AddressSanitizer+UndefinedBehaviorSanitizer, the concurrency tests under
# ThreadSanitizer, one memory-check pass and, when clang is present, each fuzz target for a
# short run; runs clang-tidy over every source; makes the API reference, where an
# undocumented public declaration fails; makes and checks the Debian packages, installs and
# purges them (as root), and checks that two builds give the same bytes. Exits non-zero on
# any failure. Every build is configured through its preset of CMakePresets.json, in
# BUILD_ROOT/<preset> (default build/<preset>).
#
#   scripts/test.sh                  everything (as CI runs it)
#   scripts/test.sh --quick          the edit-test loop: the quick checks (formatting, source
#                                    and package lists, shellcheck, commit subjects), then the
#                                    plain build and its tests; installs nothing
#   FUZZ_SECONDS=0 scripts/test.sh   skip the fuzz runs
#   JOBS=4 scripts/test.sh           build and test with at most 4 jobs (default: one per CPU)
# shellcheck disable=SC2317  # shellcheck takes the functions run through step() for unreachable
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=${BUILD_ROOT:-$root/build}
fuzz_seconds=${FUZZ_SECONDS:-30}
quick=0
case ${1:-} in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

# Every package of scripts/packages.txt; the sanitizer runtimes of the installed clang are
# added below, once clang is there.
mapfile -t packages < <(sed -n 's/^[^#][^:]*: //p' scripts/packages.txt | tr ' ' '\n' |
  grep -v -x -e '' -e 'libclang-rt-N-dev' | sort -u)

install_missing() { # packages...
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "== installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  else
    echo "missing packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}
if [ $quick = 0 ]; then
  install_missing "${packages[@]}"
  # The sanitizer runtimes of the installed clang.
  clang_major=$(clang -dumpversion | cut -d. -f1)
  install_missing "libclang-rt-$clang_major-dev"
fi

# Every test run goes through one private X server.
# shellcheck disable=SC2317 # called through step
in_x() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"; }

configure() { # preset: configured and built in $build/<preset>
  local preset=$1
  cmake --preset "$preset" -B "$build/$preset" >/dev/null
  cmake --build "$build/$preset" -j "$jobs"
}

# Each sanitizer reads only its own settings.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

status=0
step() { # name, command...
  local name=$1; shift
  echo "== $name"
  if "$@"; then echo "== $name: passed"; else echo "== $name: FAILED"; status=1; fi
}

# A selection that matches no test fails instead of passing.
# shellcheck disable=SC2317 # called through step
run_ctest() { # dir, extra ctest arguments...
  local dir=$1; shift
  (cd "$dir" && in_x ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 600 "$@")
}

step "formatting (clang-format)" scripts/check_format.sh
step "source and header lists" scripts/check_source_lists.sh
step "package lists" scripts/check_package_lists.sh
# Every shell script of the project, wherever it lives.
step "shell scripts (shellcheck)" bash -c 'git ls-files -z "*.sh" | xargs -0 shellcheck'
step "commit subjects (at most 72 characters)" scripts/check_commit_subjects.sh

echo "== plain build"
configure plain
step "tests (plain)" run_ctest "$build/plain"

if [ $quick = 1 ]; then
  if [ $status -eq 0 ]; then echo "== quick run passed"; else echo "== some steps FAILED"; fi
  exit $status
fi
step "ABI against the record (abidiff)" scripts/check_abi.sh "$build/plain"
# Doxygen warns of every public declaration without its documentation; here that fails.
step "API reference (doxygen)" cmake --build "$build/plain" --target docs

# The Debian packages: made and checked (contents, hardening-check, lintian), installed with
# apt-get and purged again (as root only: it changes the machine), and made twice from
# copies of the last commit, to the same bytes.
packaged=0
make_packages() {
  JOBS=$jobs BUILD_DIR=$build/package scripts/package.sh "$build/debs" && packaged=1
}
step "Debian packages (lintian, hardening-check)" make_packages
if [ $packaged = 1 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    step "Debian packages installed and purged (apt)" tests/package/apt_install.sh \
      "$build/debs" tests/install/consumer examples/icons/heart.xbm
  else
    echo "== Debian packages installed and purged (apt): SKIPPED, it installs packages and needs root"
  fi
fi
step "reproducible build (two builds, same bytes)" env JOBS="$jobs" scripts/check_reproducible.sh

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
configure asan-ubsan
step "tests (asan+ubsan)" run_ctest "$build/asan-ubsan" -LE no-sanitizer

# The ThreadSanitizer build uses clang, so that every file is also compiled warning-free
# by the second compiler.
echo "== ThreadSanitizer build (clang)"
configure tsan
step "concurrency tests (tsan)" run_ctest "$build/tsan" -L concurrency -LE no-sanitizer

# clang-tidy over every source: each is compiled as the plain build compiles it, the fuzz
# targets as a clang build of the library and the fuzz targets alone does (their
# instrumented library links no other program).
echo "== fuzz targets build (clang)"
configure fuzz
step "clang-tidy (bugprone, performance, cert, names)" env JOBS="$jobs" \
  scripts/check_tidy.sh "$build/plain" "$build/fuzz"

# CTest's memory check through a script (scripts/memcheck.cmake): it also fails on the
# memory defects of a test that is judged by its output, which `ctest -T memcheck` passes.
step "memory check (valgrind)" in_x ctest -V -S scripts/memcheck.cmake -DBUILD_DIR="$build/plain" \
  -DJOBS="$jobs"

if [ "$fuzz_seconds" != 0 ] && command -v clang++ >/dev/null && [ -x scripts/fuzz_all.sh ]; then
  step "fuzzing (${fuzz_seconds}s per target)" env FUZZ_BUILD_DIR="$build/fuzz" \
    scripts/fuzz_all.sh "$fuzz_seconds"
fi

if [ $status -eq 0 ]; then echo "== all passed"; else echo "== some steps FAILED"; fi
exit $status
