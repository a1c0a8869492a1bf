#!/usr/bin/env bash
# Checks that the last commit builds reproducibly: it is built twice with
# scripts/package.sh, from two copies in folders of different paths, at different times,
# under a different umask, time zone and locale, with the same SOURCE_DATE_EPOCH (the
# commit's time), and the two sets of Debian packages and the two installs (unstripped,
# as `cmake --install` leaves them) must be the same bytes. Where they differ, diffoscope
# says how.
#
#   scripts/check_reproducible.sh [WORK_DIR [CMAKE_ARGS...]]
#
# WORK_DIR keeps the builds (default: a temporary folder, removed at the end); CMAKE_ARGS
# go to both builds. Only the libraries and the tool are built. Uncommitted changes are not part of the
# check. Needs git and what scripts/package.sh needs, and diffoscope to explain a
# difference.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "check_reproducible: uncommitted changes are left out; checking $commit"
fi
if [ $# -gt 0 ] && [ -n "$1" ]; then
  work=$1
  rm -rf "$work"
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
[ $# -gt 0 ] && shift
cmake_args=(-DHIERARCHY_BUILD_EXAMPLES=OFF "$@")

build() { # folder, environment settings...
  local dir=$1; shift
  mkdir -p "$dir"
  git -C "$root" archive --format=tar --prefix=source/ "$commit" | tar -x -C "$dir"
  echo "== build in $dir ($(date -u +%T))"
  if ! env "$@" BUILD_DIR="$dir/build" DOCS=0 CHECK=0 \
      "$dir/source/scripts/package.sh" "$dir/debs" "${cmake_args[@]}" \
      >"$dir/package.log" 2>&1; then
    cat "$dir/package.log"; exit 1
  fi
  DESTDIR=$dir/installed cmake --install "$dir/build" >/dev/null
}
first=$work/a
second=$work/second-build/in/a/longer/path
build "$first"
sleep 1 # a second later at least, whatever the speed of the build
(umask 0002 && build "$second" TZ=Pacific/Kiritimati LANG=fr_FR.UTF-8)

# The same files, with the same modes and the same bytes.
listing() { (cd "$1" && find . -printf '%P %y %m %l\n' | sort); }
status=0
differing=()
for part in debs installed; do
  if ! diff <(listing "$first/$part") <(listing "$second/$part") >"$work/$part.listing.diff"; then
    echo "check_reproducible: the $part differ in their files:"; cat "$work/$part.listing.diff"
    status=1
  fi
  while IFS= read -r file; do
    if [ -f "$second/$part/$file" ] && ! cmp -s "$first/$part/$file" "$second/$part/$file"; then
      differing+=("$part/$file")
    fi
  done < <(cd "$first/$part" && find . -type f -printf '%P\n' | sort)
done

if [ ${#differing[@]} -eq 0 ] && [ $status -eq 0 ]; then
  (cd "$first/debs" && sha256sum ./*.deb)
  echo "reproducible: the two builds of $commit are the same bytes" \
    "($(find "$first/installed" -type f | wc -l) installed files, $(find "$first/debs" -name '*.deb' | wc -l) packages)"
  exit 0
fi
for file in "${differing[@]}"; do
  echo "== differs: $file"
  if command -v diffoscope >/dev/null; then
    diffoscope --no-progress --text - "$first/$file" "$second/$file" | head -n 200 || true
  else
    echo "(install diffoscope to see how)"
  fi
done
echo "NOT reproducible: ${#differing[@]} files differ"
exit 1
