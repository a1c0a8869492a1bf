#!/usr/bin/env bash
# Makes the Debian packages of the source tree this script belongs to, then checks them
# (tests/package/check_packages.sh: contents, no run path, stripped, hardening-check,
# lintian):
#
#   libhierarchy1      the shared libraries
#   libhierarchy-dev   headers, CMake package, pkg-config file, link libraries, README,
#                      the examples where they are built
#   libhierarchy-doc   the API reference (Architecture: all), where Doxygen is installed
#   hierarchy-icon     the tool and its manual page
#
#   scripts/package.sh [OUT_DIR [CMAKE_ARGS...]]   the .deb files go to OUT_DIR
#                                                  (default build/debs)
#
# The build is a Release build (the package preset of CMakePresets.json) with Debian's
# build flags (dpkg-buildflags, hardening=+all), in BUILD_DIR (default build/package),
# with JOBS parallel jobs (default: one per CPU).
# The packages are reproducible: SOURCE_DATE_EPOCH (default: the time of the last commit)
# gives every time stamp, so the same sources give the same bytes wherever and whenever
# they are built (scripts/check_reproducible.sh checks it); OUT_DIR/build-environment.txt
# records what they were built with. DOCS=0 leaves the API reference and its package out
# even where Doxygen could make them; CHECK=0 skips the checks. Needs cmake, dpkg-dev,
# file, gzip, doxygen for the reference, and for the checks devscripts and lintian.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/debs}
[ $# -gt 0 ] && shift
build=${BUILD_DIR:-$root/build/package}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The same environment for every build: time stamps, locale, time zone, permissions.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
    :
  else
    SOURCE_DATE_EPOCH=$(stat -c %Y "$root/CHANGELOG.md")
    echo "package: not a git checkout; SOURCE_DATE_EPOCH from CHANGELOG.md ($SOURCE_DATE_EPOCH)"
  fi
fi
export SOURCE_DATE_EPOCH LC_ALL=C.UTF-8 TZ=UTC
umask 022

# Debian's flags. dpkg-buildflags maps the folder it runs in, so it runs in the source
# folder; CMake maps the source and build folders as well (HIERARCHY_REPRODUCIBLE). CMake
# reads no CPPFLAGS, so they go with the compiler flags. Fortification is left to
# HIERARCHY_HARDEN, which asks for level 3 where Debian 12 still gives level 2.
flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all,-fortify dpkg-buildflags --get "$1"); }
cppflags=$(flags CPPFLAGS)
CFLAGS="$(flags CFLAGS) $cppflags"
CXXFLAGS="$(flags CXXFLAGS) $cppflags"
LDFLAGS=$(flags LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

# A fresh build folder: flags are read when a folder is configured first.
rm -rf "$build"
mkdir -p "$build"
deb_doc=ON
[ "${DOCS:-1}" = 0 ] && deb_doc=OFF
echo "== package: configuring $build"
cmake -S "$root" --preset package -B "$build" -DHIERARCHY_DEB_DOC="$deb_doc" "$@" \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
grep -F 'no libhierarchy-doc package' "$build/configure.log" || true
# The API reference is part of the build when its package is made.
echo "== package: building"
cmake --build "$build" -j "$jobs"

echo "== package: packing"
cpack --config "$build/CPackConfig.cmake" -B "$build/cpack" >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log"; exit 1; }
mkdir -p "$out"
rm -f "$out"/*.deb
cp "$build"/cpack/*.deb "$out"/
ls -l "$out"/*.deb

# Every file that the install holds is in one of the packages.
staged=$(mktemp -d)
trap 'rm -rf "$staged"' EXIT
DESTDIR=$staged/root cmake --install "$build" >/dev/null
(cd "$staged/root" && find . ! -type d | sort) >"$staged/installed"
for deb in "$out"/*.deb; do dpkg-deb --fsys-tarfile "$deb" | tar -t; done | grep -v '/$' |
  sort >"$staged/packed"
missing=$(comm -23 "$staged/installed" "$staged/packed")
if [ -n "$missing" ]; then
  echo "package: installed but in no package:"; echo "$missing"; exit 1
fi

# What the packages were built with, to build them again the same (README, "Reproducing a
# release").
{
  echo "source: $(git -C "$root" describe --always --dirty 2>/dev/null || echo "not a git checkout")"
  echo "SOURCE_DATE_EPOCH: $SOURCE_DATE_EPOCH"
  echo "system: $(sed -n 's/^PRETTY_NAME="\(.*\)"$/\1/p' /etc/os-release) $(dpkg --print-architecture)"
  echo "compiler: $(c++ --version | head -n 1)"
  compiler=$(dpkg-query -S "$(readlink -f "$(command -v c++)")" 2>/dev/null | cut -d: -f1 || true)
  # shellcheck disable=SC2086  # the compiler's package, when dpkg knows it
  dpkg-query -W -f='${binary:Package} ${Version}\n' $compiler cmake dpkg-dev binutils libc6-dev \
    libx11-dev libcairo2-dev libfontconfig-dev libcli11-dev nlohmann-json3-dev 2>/dev/null || true
} >"$out/build-environment.txt"

if [ "${CHECK:-1}" != 0 ]; then
  "$root/tests/package/check_packages.sh" "$out"
fi
