#!/usr/bin/env bash
# Checks the package lists against their one source, scripts/packages.txt: each purpose's
# row of the README's dependency table names exactly its packages (in backquotes, outside
# parentheses), and every package scripts/demo.sh asks for is listed for the library, the
# tool or the demo. scripts/test.sh installs from the file itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=$root/scripts/packages.txt
status=0

# The packages of one purpose, sorted, one a line.
listed() { # purpose
  sed -n "s/^$1: //p" "$list" | tr ' ' '\n' | sed '/^$/d' | sort -u
}

while IFS= read -r purpose; do
  [ "$purpose" = demo ] && continue
  row=$(grep -E "^\| $purpose( \(|  *\|)" "$root/README.md" || true)
  if [ -z "$row" ]; then
    echo "check_package_lists: the README has no row for \"$purpose\""
    status=1
    continue
  fi
  # The packages column, without the notes in parentheses.
  column=$(cut -d'|' -f3 <<<"$row" | sed -e 's/([^)]*)//g')
  # shellcheck disable=SC2016 # backquotes as text, not commands
  named=$(grep -o '`[^`]*`' <<<"$column" | tr -d '`' | sort -u)
  if [ "$named" != "$(listed "$purpose")" ]; then
    echo "check_package_lists: the README's \"$purpose\" row differs from scripts/packages.txt:"
    diff <(listed "$purpose") <(echo "$named") | sed -n 's/^[<>]/  &/p'  || true
    status=1
  fi
done < <(sed -n 's/^\([^#][^:]*\): .*/\1/p' "$list")

demo_needs=$(sed -n 's/^need \([^ ]*\) .*/\1/p' "$root/scripts/demo.sh" | sort -u)
allowed=$( (listed library; listed tool; listed demo) | sort -u)
missing=$(comm -23 <(echo "$demo_needs") <(echo "$allowed"))
if [ -n "$missing" ]; then
  echo "check_package_lists: scripts/demo.sh needs packages scripts/packages.txt does not list:"
  echo "$missing"
  status=1
fi
[ $status -eq 0 ] && echo "check_package_lists: the README and scripts/demo.sh follow scripts/packages.txt"
exit $status
