#!/usr/bin/env bash
# Checks that every commit of the current branch after the base commit has a subject of at
# most 72 characters. Commits up to the base have landed and are not rewritten, so they are
# not looked at. Where the base is not in the history (a shallow clone, or another
# history), the check says so and is skipped.
#
#   scripts/check_commit_subjects.sh [BASE]     BASE defaults to f073333
set -euo pipefail
cd "$(dirname "$0")/.."
# Characters, not bytes, are counted.
export LC_ALL=C.UTF-8
base=${1:-f073333}
limit=72

if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check_commit_subjects: not a git checkout, check skipped"
  exit 0
fi
if ! git rev-parse --quiet --verify "$base^{commit}" >/dev/null; then
  shallow=""
  [ "$(git rev-parse --is-shallow-repository)" = true ] && shallow=" (the history is shallow)"
  echo "check_commit_subjects: commit $base is not in the history$shallow, check skipped"
  exit 0
fi
if ! git merge-base --is-ancestor "$base" HEAD; then
  echo "check_commit_subjects: commit $base is not an ancestor of HEAD, check skipped"
  exit 0
fi

count=0
long=0
while IFS= read -r line; do
  commit=${line%% *}
  subject=${line#* }
  count=$((count + 1))
  if [ ${#subject} -gt $limit ]; then
    echo "check_commit_subjects: $commit: ${#subject} characters: $subject"
    long=$((long + 1))
  fi
done < <(git log --format='%h %s' "$base..HEAD")

if [ $long -gt 0 ]; then
  echo "check_commit_subjects: $long of $count subjects after $base are longer than $limit characters" >&2
  exit 1
fi
echo "check_commit_subjects: $count subjects after $base are at most $limit characters"
