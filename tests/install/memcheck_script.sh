#!/usr/bin/env bash
# memcheck_script.sh SOURCE_DIR CASES_DIR
#
# Runs scripts/memcheck.cmake on a scratch build of small programs with and without memory
# faults: the memory check fails on a leak (also in a test judged by its output alone), on
# an invalid read and on a failing test, names the fault, and passes on clean, still
# reachable and skipped tests, leaving out those labelled no-valgrind. Exits 77 (skipped)
# without valgrind.
set -uo pipefail
source=$1 cases=$2
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }

if ! { cmake -S "$cases" -B "$work/build" && cmake --build "$work/build"; } >"$work/build.log" 2>&1; then
  cat "$work/build.log"; exit 1
fi

memcheck() { # log name, test name filter
  ctest -V -S "$source/scripts/memcheck.cmake" -DBUILD_DIR="$work/build" -DJOBS=2 -DFILTER="$2" \
    >"$work/$1.log" 2>&1
}
# expect_failure LOG FILTER TEXT: the check of the tests FILTER fails, saying TEXT.
expect_failure() {
  if memcheck "$1" "$2"; then
    fail "the memory check passes $2"; cat "$work/$1.log"
  elif ! grep -qF -- "$3" "$work/$1.log"; then
    fail "the memory check of $2 does not say \"$3\""; cat "$work/$1.log"
  fi
}

expect_failure leak '^leak$' 'definitely lost'
expect_failure judged '^leak_judged_by_output$' 'definitely lost'
expect_failure read '^invalid_read$' 'Invalid read'
expect_failure fails '^fails$' 'memcheck: FAILED: failed tests'
expect_failure none '^no_such_test$' 'memcheck: no test ran'
if memcheck clean '^(reachable|frees|skipped|leak_no_valgrind)$'; then
  grep -q 'MemCheck .*leak_no_valgrind' "$work/clean.log" &&
    fail "the test labelled no-valgrind was checked"
  grep -q 'MemCheck .*skipped .*Skipped' "$work/clean.log" || fail "the skipped test is not skipped"
else
  fail "the memory check fails clean tests"; cat "$work/clean.log"
fi

[ $status -eq 0 ] && echo "memcheck script test passed"
exit $status
