#!/usr/bin/env bash
# configure_parts.sh SOURCE_DIR SUBPROJECT_DIR
#
# Configures the source tree as a user does, in scratch build folders, with dependencies
# hidden from CMake: parts whose dependencies are missing are left out with a one-line
# notice when they are AUTO, and stop the configuration with one line when they were
# turned ON; the summary at the end names each part and the Debian packages. A project
# that adds the tree with add_subdirectory gets only the library, and no summary.
set -uo pipefail
source=$1 subproject=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }
hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=TRUE)

# Top level, defaults: configures, with a notice per part left out.
if cmake -S "$source" -B "$work/auto" "${hide[@]}" >"$work/auto.log" 2>&1; then
  grep -qx -- '-- hierarchy: tests not built, missing libgtest-dev' "$work/auto.log" ||
    fail "no notice for the tests"
  grep -qx -- '-- hierarchy: tools not built, missing libcli11-dev' "$work/auto.log" ||
    fail "no notice for the tools"
  grep -qx -- ' \* HIERARCHY_BUILD_TESTS, tests, missing libgtest-dev' "$work/auto.log" ||
    fail "the summary does not list the tests as left out for libgtest-dev"
  grep -qx -- ' \* X11, Debian package libx11-dev' "$work/auto.log" ||
    fail "the summary does not name the Debian package of libX11"
  [ -d "$work/auto/examples" ] || fail "the examples are not configured by default"
  [ ! -d "$work/auto/tests" ] || fail "the tests are configured without GoogleTest"
else
  fail "configuration without the tests' and tools' dependencies"; cat "$work/auto.log"
fi

# A part turned on explicitly stops the configuration with one line naming the package.
if cmake -S "$source" -B "$work/on" "${hide[@]}" -DHIERARCHY_BUILD_TESTS=ON >"$work/on.log" 2>&1; then
  fail "HIERARCHY_BUILD_TESTS=ON without GoogleTest configured"
else
  grep -qx '   hierarchy: HIERARCHY_BUILD_TESTS is ON but the tests need libgtest-dev' "$work/on.log" ||
    { fail "the error does not name the package on one line"; cat "$work/on.log"; }
  ! grep -q 'Call Stack' "$work/on.log" || fail "the error comes with a call stack"
fi

# Added to another project: the library only, without a word about the other parts.
if cmake -S "$subproject" -B "$work/sub" -DHIERARCHY_SOURCE_DIR="$source" "${hide[@]}" \
    >"$work/sub.log" 2>&1; then
  ! grep -q 'hierarchy: .* not built' "$work/sub.log" || fail "the subproject reports its parts"
  ! grep -q 'The following .* been' "$work/sub.log" || fail "the subproject prints a summary"
  for part in tests tools examples; do
    [ ! -d "$work/sub/hierarchy/$part" ] || fail "the subproject configures its $part"
  done
  if cmake --build "$work/sub" --target user -j 4 >"$work/sub-build.log" 2>&1; then
    "$work/sub/user" | grep -q ' a/b$' || fail "the subproject's user program"
  else
    fail "building against the subproject"; cat "$work/sub-build.log"
  fi
else
  fail "configuration as a subproject"; cat "$work/sub.log"
fi

[ $status -eq 0 ] && echo "configure test passed"
exit $status
