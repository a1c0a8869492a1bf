#!/usr/bin/env bash
# check_packages.sh DEB_DIR
#
# Checks the Debian packages that scripts/package.sh made (three, and libhierarchy-doc
# when the API reference was built): what each holds and
# declares, that the binaries carry no run path and are stripped, that hardening-check
# finds every hardening in them, and that lintian reports no error (its warnings and
# notes are printed). Needs dpkg-dev, binutils, devscripts (hardening-check) and lintian.
set -euo pipefail
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() { echo "FAILED: $*"; status=1; }

deb_of() { # package
  local found=("$dir/$1"_*.deb)
  if [ ${#found[@]} -ne 1 ] || [ ! -f "${found[0]}" ]; then
    echo "check_packages: no single $1 package in $dir" >&2; exit 1
  fi
  echo "${found[0]}"
}
lib=$(deb_of libhierarchy1)
dev=$(deb_of libhierarchy-dev)
tool=$(deb_of hierarchy-icon)
debs=("$lib" "$dev" "$tool")
doc=
if compgen -G "$dir/libhierarchy-doc_*.deb" >/dev/null; then
  doc=$(deb_of libhierarchy-doc)
  debs+=("$doc")
fi
version=$(dpkg-deb -f "$lib" Version)
for deb in "${debs[@]:1}"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): not version $version"
done

# What each package holds: every pattern matches one of its files at least, and no file
# of it matches a pattern of another package.
contents() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./|/|'; }
declare -A expected=(
  [libhierarchy1]='/usr/lib/[^/]+/libhierarchy\.so\.1 /usr/lib/[^/]+/libhierarchy\.so\.1\.[0-9.]+ /usr/lib/[^/]+/libhierarchy-runtime\.so\.1 /usr/lib/[^/]+/libhierarchy-runtime\.so\.1\.[0-9.]+'
  [libhierarchy-dev]='/usr/lib/[^/]+/libhierarchy\.so /usr/lib/[^/]+/libhierarchy-runtime\.so /usr/include/hierarchy/version\.hpp /usr/include/hierarchy/streams/file_in_stream\.hpp /usr/include/hierarchy/runtime/uno/reference\.hpp /usr/lib/[^/]+/cmake/hierarchy/hierarchyConfig\.cmake /usr/lib/[^/]+/cmake/hierarchy/hierarchyTargets\.cmake /usr/lib/[^/]+/pkgconfig/hierarchy\.pc /usr/share/doc/hierarchy/README\.md'
  [hierarchy-icon]='/usr/bin/hierarchy-icon /usr/lib/[^/]+/hierarchy-icon/pictures\.so /usr/share/man/man1/hierarchy-icon\.1\.gz /usr/share/bash-completion/completions/hierarchy-icon'
)
# The reference is the -doc package's alone when there is one; without it no package
# holds HTML.
html='/usr/share/doc/[^/]+/html/.*'
if [ -n "$doc" ]; then
  expected[libhierarchy-doc]='/usr/share/doc/libhierarchy-doc/html/index\.html /usr/share/doc/libhierarchy-doc/html/classcom_1_1dax_1_1mirl_1_1hierarchy_1_1FileInStream\.html /usr/share/doc-base/libhierarchy-doc'
fi
for deb in "${debs[@]}"; do
  package=$(dpkg-deb -f "$deb" Package)
  contents "$deb" >"$work/$package.files"
  for pattern in ${expected[$package]} "/usr/share/doc/$package/copyright" \
      "/usr/share/doc/$package/changelog\.gz" "/usr/share/doc/$package/changelog\.Debian\.gz"; do
    grep -qxE "$pattern" "$work/$package.files" || fail "$package: nothing matches $pattern"
  done
  for other in "${!expected[@]}"; do
    [ "$other" = "$package" ] && continue
    for pattern in ${expected[$other]}; do
      ! grep -xE "$pattern" "$work/$package.files" || fail "$package holds a file of $other"
    done
  done
  if [ "$package" != libhierarchy-doc ]; then
    ! grep -qxE "$html" "$work/$package.files" || fail "$package holds HTML of the API reference"
  fi
  # Documentation as Debian has it: compressed without a name or time stamp, and the
  # license in the copyright file.
  dpkg-deb -x "$deb" "$work/root"
  grep -q '^License: Expat$' "$work/root/usr/share/doc/$package/copyright" ||
    fail "$package: the copyright file names no license"
done
for gz in "$work"/root/usr/share/doc/*/changelog*.gz "$work"/root/usr/share/man/man1/*.gz; do
  gzip -t "$gz" || fail "$gz: not gzip"
  [ "$(od -An -tu4 -j4 -N4 "$gz" | tr -d ' ')" = 0 ] || fail "$gz: has a time stamp"
done
zcat "$work/root/usr/share/doc/libhierarchy1/changelog.Debian.gz" | sed -n 1p |
  grep -qF "hierarchy ($version)" || fail "changelog.Debian.gz: no entry for $version"

# What each package declares: the libraries' dependencies as the binaries need them
# (dpkg-shlibdeps), the development files for exactly the same release of the libraries.
depends() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//'; }
depends "$dev" | grep -qxF "libhierarchy1 (= $version)" ||
  fail "libhierarchy-dev does not depend on libhierarchy1 (= $version): $(depends "$dev" | paste -sd,)"
check_depends() { # deb, packages...
  local deb=$1 package; shift
  for package in "$@"; do
    depends "$deb" | awk '{ print $1 }' | grep -qxF "$package" ||
      fail "$(basename "$deb") does not depend on $package: $(depends "$deb" | paste -sd,)"
  done
}
check_depends "$lib" libc6 libstdc++6 libx11-6
check_depends "$tool" libc6 libcairo2 libx11-6
# The tool holds the library and the C++ library itself, and its picture module takes them
# from the tool.
for package in libhierarchy1 libstdc++6 libgcc-s1; do
  ! depends "$tool" | awk '{ print $1 }' | grep -qxF "$package" ||
    fail "hierarchy-icon depends on $package: $(depends "$tool" | paste -sd,)"
done
# The reference is the same on every architecture and needs nothing installed to be read;
# the development package points to it.
if [ -n "$doc" ]; then
  [ "$(dpkg-deb -f "$doc" Architecture)" = all ] || fail "libhierarchy-doc: not Architecture: all"
  [ -z "$(dpkg-deb -f "$doc" Depends)" ] || fail "libhierarchy-doc depends on $(dpkg-deb -f "$doc" Depends)"
  dpkg-deb -f "$dev" Suggests | grep -qw libhierarchy-doc || fail "libhierarchy-dev does not suggest libhierarchy-doc"
fi
dpkg-deb -e "$lib" "$work/control"
for soname in "libhierarchy 1" "libhierarchy-runtime 1"; do
  grep -qxF "$soname libhierarchy1 (>= $version)" "$work/control/shlibs" ||
    fail "shlibs has no line for $soname"
done
grep -qx 'activate-noawait ldconfig' "$work/control/triggers" || fail "no ldconfig trigger"

# The binaries: no run path, stripped, hardened.
binaries=("$work"/root/usr/lib/*/libhierarchy.so.1 "$work"/root/usr/lib/*/libhierarchy-runtime.so.1
          "$work/root/usr/bin/hierarchy-icon" "$work"/root/usr/lib/*/hierarchy-icon/pictures.so)
for binary in "${binaries[@]}"; do
  name=${binary#"$work/root"}
  ! readelf -d "$binary" | grep -E '\((RPATH|RUNPATH)\)' || fail "$name has a run path"
  ! readelf -S "$binary" | grep -E ' \.(symtab|debug_[a-z]+) ' || fail "$name is not stripped"
done
# Control-flow protection is marked in a binary only when every object linked into it is
# marked, the C library's start files too. Where they are not (Debian 12), no binary can
# be, and the check is that the code was compiled for it: with it, functions begin with
# endbr64 (there are about as many as function returns); without it, only the odd piece
# of the C library's does.
skip=()
if ! readelf -n "$(cc -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; then
  skip=(--nocfprotection)
  if [ "$(uname -m)" = x86_64 ]; then
    for binary in "${binaries[@]}"; do
      objdump -d "$binary" >"$work/code"
      marked=$(grep -c endbr64 "$work/code" || true)
      returns=$(grep -cw ret "$work/code" || true)
      [ $((marked * 2)) -ge "$returns" ] ||
        fail "${binary#"$work/root"}: not compiled with control-flow protection ($marked branch targets marked, $returns returns)"
    done
  fi
fi
if hardening-check "${skip[@]}" "${binaries[@]}" >"$work/hardening.log"; then
  echo "hardening-check ${skip[*]}: passed for ${#binaries[@]} binaries"
else
  cat "$work/hardening.log"; fail "hardening-check"
fi

# lintian: no error; its warnings and notes are printed. It warns when run as root, which
# unpacking packages needs no care about.
set +e
lintian --fail-on error --display-info "${debs[@]}" >"$work/lintian.log" 2>&1
lintian_status=$?
set -e
grep -v 'running with root privileges is not recommended' "$work/lintian.log" || true
[ $lintian_status -eq 0 ] || fail "lintian (exit status $lintian_status)"
[ $status -eq 0 ] && echo "packages checked: $(for deb in "${debs[@]}"; do basename "$deb"; done | paste -sd' ')"
exit $status
