#!/usr/bin/env bash
# The manual page renders without a warning from groff or man, and tells
# every option, command and exit status that `quillbox --help` tells, so the
# two cannot drift apart.
# Usage: man_page_test.sh QUILLBOX MAN_PAGE
set -euo pipefail
quillbox=$1 page=$2
export LC_ALL=C.UTF-8 MANWIDTH=80
failed=0

warnings=$(groff -man -ww -z "$page" 2>&1) || true
[ -z "$warnings" ] || { echo "FAIL: groff warns:"; echo "$warnings"; failed=1; }
warnings=$(man --warnings -P cat -l "$page" 2>&1 >/dev/null) || true
[ -z "$warnings" ] || { echo "FAIL: man warns:"; echo "$warnings"; failed=1; }

# Plain text: no overstrikes, no hyphenation at the ends of lines.
text=$(groff -man -Tascii -rHY=0 -P-c -P-b -P-u "$page")
help=$("$quillbox" --help)

# Every option of the usage, long or short, as a word of its own.
options=$(printf '%s\n' "$help" | tr ' \t[]|,=()' '\n' | grep -E '^(-[a-zA-Z]|--[a-z][a-z-]*)$' |
  sort -u)
[ -n "$options" ] || { echo "FAIL: found no option in --help"; failed=1; }
for option in $options comeback schedule; do
  if ! printf '%s\n' "$text" | grep -qE -- "(^|[^-a-z])$option([^-a-z]|$)"; then
    echo "FAIL: the manual page does not mention $option"
    failed=1
  fi
done

# Every exit status of the usage ("  N  meaning") under EXIT STATUS.
statuses=$(printf '%s\n' "$help" | sed -n '/^Exit status/,$s/^  \([0-9]\+\)  .*/\1/p')
[ -n "$statuses" ] || { echo "FAIL: found no exit status in --help"; failed=1; }
section=$(printf '%s\n' "$text" | sed -n '/^EXIT STATUS/,/^[A-Z]/p')
for status in $statuses; do
  if ! printf '%s\n' "$section" | grep -qE "^ +$status +[A-Z]"; then
    echo "FAIL: EXIT STATUS does not tell status $status"
    failed=1
  fi
done
exit $failed
