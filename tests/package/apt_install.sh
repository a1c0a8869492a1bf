#!/usr/bin/env bash
# apt_install.sh DEB_DIR CONSUMER_SOURCE_DIR ICON
#
# Installs the Debian packages of DEB_DIR (three, and libhierarchy-doc where it was made)
# on this machine with apt-get, as a user
# does, checks what dpkg says they hold, runs the tool, builds the consumer program against
# /usr through the CMake package and through pkg-config and runs it, then purges the
# packages and checks that nothing of them is left: no file they held, no file named after
# them, no entry in the linker's cache, no package state. Whatever happens, the packages
# are purged on exit. Needs root; refuses to run when one of the packages is installed
# already, since it would remove it.
set -euo pipefail
dir=$(cd "$1" && pwd) consumer=$2 icon=$3
packages=(libhierarchy1 libhierarchy-dev hierarchy-icon)
# The API reference's package is made only where Doxygen was installed.
doc_debs=("$dir"/libhierarchy-doc_*.deb)
[ -f "${doc_debs[0]}" ] && packages+=(libhierarchy-doc)
if [ "$(id -u)" -ne 0 ]; then
  echo "apt_install: needs root (it installs and purges packages)" >&2
  exit 2
fi

state() { # package: its dpkg state, "not-installed" when dpkg knows nothing of it
  dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || echo not-installed
}
for package in "${packages[@]}"; do
  if [ "$(state "$package")" != not-installed ]; then
    echo "apt_install: $package is on this machine already ($(state "$package")); purge it first:" >&2
    echo "  apt-get purge ${packages[*]}" >&2
    exit 1
  fi
done
debs=()
for package in "${packages[@]}"; do
  found=("$dir/$package"_*.deb)
  if [ ${#found[@]} -ne 1 ] || [ ! -f "${found[0]}" ]; then
    echo "apt_install: no single $package package in $dir" >&2; exit 1
  fi
  debs+=("${found[0]}")
done

work=$(mktemp -d)
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -q -o DPkg::Lock::Timeout=600)
installing=0
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ "$installing" = 1 ]; then
    echo "apt_install: stopped early; purging the packages"
    "${apt[@]}" purge "${packages[@]}" >/dev/null 2>&1 || dpkg --purge "${packages[@]}" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

status=0
fail() { echo "FAILED: $*"; status=1; }

# What the machine holds before: every path of the packages (exists or not), and every
# file named after them in the system's folders.
mapfile -t paths < <(for deb in "${debs[@]}"; do dpkg-deb --fsys-tarfile "$deb" | tar -t; done |
                     sed -e 's|^\.||' -e 's|/$||' | grep . | sort -u)
exists() {
  local path
  for path in "${paths[@]}"; do
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
  done
}
named() {
  { find /usr /etc /var/lib/dpkg /var/cache/ldconfig -xdev -name '*hierarchy*' 2>/dev/null || true; } | sort
}
linker_cache() { ldconfig -p >"$work/ldconfig"; }
exists >"$work/exists.before"
named >"$work/named.before"

installing=1
echo "== apt-get install ${debs[*]##*/}"
"${apt[@]}" install --no-install-recommends "${debs[@]}" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }

for package in "${packages[@]}"; do
  [ "$(state "$package")" = installed ] || fail "$package: $(state "$package") after the install"
  dpkg -L "$package" >"$work/$package.list"
  while IFS= read -r path; do
    [ -e "$path" ] || fail "$package: $path is listed but not there"
  done <"$work/$package.list"
done
linker_cache
for soname in libhierarchy.so.1 libhierarchy-runtime.so.1; do
  grep -qE "^[[:space:]]+${soname//./\\.} " "$work/ldconfig" || fail "$soname is not in the linker's cache"
done

# Nothing of the build tree or of another install helps the programs below.
unset LD_LIBRARY_PATH CMAKE_PREFIX_PATH PKG_CONFIG_PATH
[ "$(command -v hierarchy-icon)" = /usr/bin/hierarchy-icon ] || fail "hierarchy-icon is not /usr/bin's"
if ! hierarchy-icon "$icon" >"$work/icon.log" 2>&1 || ! grep -q ' XBM [0-9]*x[0-9]*' "$work/icon.log"; then
  cat "$work/icon.log"; fail "hierarchy-icon decoding $icon"
fi

installed_library=$(readlink -f "$(grep '/libhierarchy\.so\.1$' "$work/libhierarchy1.list")")
run() { # label, program: runs it and checks it uses the installed library
  local label=$1 program=$2 scratch loaded
  scratch=$(mktemp -d "$work/run.XXXXXX")
  ldd "$program" >"$scratch.ldd"
  loaded=$(sed -n 's/^[[:space:]]*libhierarchy\.so\.1 => \([^ ]*\) .*/\1/p' "$scratch.ldd")
  if [ -z "$loaded" ] || [ "$(readlink -f "$loaded")" != "$installed_library" ]; then
    cat "$scratch.ldd"; fail "$label: not linked with the installed library $installed_library"
  elif "$program" "$scratch" "$icon" >"$scratch.log" 2>&1; then
    echo "ok      $label"
  else
    cat "$scratch.log"; fail "$label"
  fi
}
flags="-Wall -Wextra -Werror"
if cmake -S "$consumer" -B "$work/cmake" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="$flags" \
    >"$work/cmake.log" 2>&1 && cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1; then
  run "consumer through find_package" "$work/cmake/consumer"
else
  cat "$work/cmake.log"; fail "building the consumer through find_package"
fi
pc_flags=$(pkg-config --cflags --libs hierarchy | xargs)
[ "$pc_flags" = "-lhierarchy -lhierarchy-runtime" ] ||
  fail "pkg-config gives more than the libraries for /usr: $pc_flags"
# shellcheck disable=SC2086
if c++ -std=c++17 $flags -o "$work/pc-consumer" "$consumer/main.cpp" $pc_flags >"$work/pc.log" 2>&1; then
  run "consumer through pkg-config" "$work/pc-consumer"
else
  cat "$work/pc.log"; fail "building the consumer through pkg-config"
fi

echo "== apt-get purge ${packages[*]}"
"${apt[@]}" purge "${packages[@]}" >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; exit 1; }
installing=0
for package in "${packages[@]}"; do
  [ "$(state "$package")" = not-installed ] || fail "$package: $(state "$package") after the purge"
  while IFS= read -r path; do
    if { [ -e "$path" ] || [ -L "$path" ]; } && ! grep -qxF "$path" "$work/exists.before"; then
      fail "$package: $path is left after the purge"
    fi
  done <"$work/$package.list"
done
exists >"$work/exists.after"
named >"$work/named.after"
diff "$work/exists.before" "$work/exists.after" >"$work/exists.diff" ||
  { cat "$work/exists.diff"; fail "the packages' paths differ from before the install"; }
diff "$work/named.before" "$work/named.after" >"$work/named.diff" ||
  { cat "$work/named.diff"; fail "the files named after the packages differ from before the install"; }
linker_cache
! grep libhierarchy "$work/ldconfig" || fail "the linker's cache still names the libraries"

[ $status -eq 0 ] && echo "apt install test passed"
exit $status
