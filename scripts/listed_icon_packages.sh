#!/usr/bin/env bash
# Unpacks the packages of scripts/icon_packages.txt that are not yet in DIR (with
# scripts/unpack_icon_packages.sh; those already there are kept) and prints the folder of
# each listed package, one a line, for the scripts that go over the real icons:
#
#   mapfile -t folders < <(scripts/listed_icon_packages.sh DIR)
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: listed_icon_packages.sh DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
packages=$1
mapfile -t listed < <(grep -v '^#' "$root/scripts/icon_packages.txt")
missing=()
for package in "${listed[@]}"; do
  [ -d "$packages/$package" ] || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  "$root/scripts/unpack_icon_packages.sh" "$packages" "${missing[@]}" >&2
fi
printf '%s\n' "${listed[@]/#/$packages/}"
