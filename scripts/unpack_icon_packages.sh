#!/usr/bin/env bash
# Downloads Debian packages and unpacks each into a directory of its own, for
# scripts/icon_fidelity.sh to compare the icons they ship:
#
#   scripts/unpack_icon_packages.sh DIR PACKAGE...
#   scripts/icon_fidelity.sh DIR/*
#
# Nothing is installed: each package is fetched with apt-get download and unpacked with
# dpkg -x into DIR/PACKAGE.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: unpack_icon_packages.sh DIR PACKAGE..." >&2
  exit 2
fi
dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift
debs=$(mktemp -d)
trap 'rm -rf "$debs"' EXIT
(cd "$debs" && apt-get download "$@")
for package in "$@"; do
  rm -rf "${dir:?}/$package"
  mkdir -p "$dir/$package"
  dpkg -x "$debs/${package}_"*.deb "$dir/$package"
done
