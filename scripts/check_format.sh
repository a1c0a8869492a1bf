#!/usr/bin/env bash
# Checks that every C++ source of the project follows .clang-format. The output of
# clang-format differs between its major versions, so the check runs only under the
# version the files are kept with; under any other, or without clang-format, it says what
# it found and what it needs, and is skipped (exit status 0).
#
#   scripts/check_format.sh          check, exit non-zero on any deviation
#   scripts/check_format.sh --fix    rewrite the deviating files
set -euo pipefail

expected_major=14
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format}

needs="clang-format $expected_major (Debian package clang-format-$expected_major; CLANG_FORMAT=clang-format-$expected_major selects it)"
if ! command -v "$formatter" >/dev/null; then
  echo "check_format: SKIPPED: $formatter not found; the check needs $needs"
  exit 0
fi
if ! version=$("$formatter" --version 2>&1); then
  echo "check_format: $formatter --version failed: $version" >&2
  exit 1
fi
version=$(head -n 1 <<<"$version")
major=$(grep -o 'version [0-9]*' <<<"$version" | grep -o '[0-9]*$' || true)
if [ "$major" != "$expected_major" ]; then
  echo "check_format: SKIPPED: found $formatter of major version ${major:-unknown}" \
    "(\"$version\"); the check needs $needs"
  exit 0
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.cc')
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
if "$formatter" --dry-run --Werror "${files[@]}"; then
  echo "check_format: ${#files[@]} files follow .clang-format"
else
  echo "check_format: the files above deviate; scripts/check_format.sh --fix rewrites them" >&2
  exit 1
fi
