#!/usr/bin/env bash
# The bash completion of hierarchy-icon, run with bash-completion's helpers the way bash runs
# it: COMP_WORDS split as bash splits a line (at blanks, and around '='), then COMPREPLY.
# Usage: completion_test.sh COMPLETION_SCRIPT
set -u
export LC_ALL=C
helpers=/usr/share/bash-completion/bash_completion
if [ ! -r "$helpers" ]; then
  echo "SKIP: needs bash-completion ($helpers)"
  exit 77
fi
# shellcheck source=/dev/null
source "$helpers"
# shellcheck source=/dev/null
source "$1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir icons out
touch icons/a.xpm icons/b.xbm notes.txt -- --odd.xpm

# The sorted completions of LINE, on one line.
completions() { # LINE
  local line=$1 word
  COMP_WORDS=()
  for word in $line; do
    while [[ $word == *=* ]]; do
      COMP_WORDS+=("${word%%=*}" "=")
      word=${word#*=}
    done
    COMP_WORDS+=("$word")
  done
  # A line that ends in a blank or '=' completes an empty word.
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _hierarchy_icon hierarchy-icon "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" \
    2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd' ' -
}

status=0
while IFS='|' read -r line expected; do
  got=$(completions "$line")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line': expected [$expected], got [$got]"
    status=1
  fi
done <<'CASES'
hierarchy-icon --sh|--sheet
hierarchy-icon --pn|--png --png-dir
hierarchy-icon --rec|--recursive
hierarchy-icon --disp|--display --display=
hierarchy-icon -|-- --cell --columns --display --display= --gallery --help --image --json --mask --no-display --png --png-dir --preview --quiet --recursive --sheet --version -V -h -q -r
hierarchy-icon --image |--odd.xpm icons notes.txt out
hierarchy-icon --sheet=n|notes.txt
hierarchy-icon --png-dir |icons out
hierarchy-icon --gallery=o|out
hierarchy-icon --cell |
hierarchy-icon --display=|
hierarchy-icon --display i|icons
hierarchy-icon icons/|icons/a.xpm icons/b.xbm
hierarchy-icon -q n|notes.txt
hierarchy-icon -- --o|--odd.xpm
CASES
[ $status -eq 0 ] && echo "completion_test: every case completes as expected"
exit $status
