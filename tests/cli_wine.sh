#!/usr/bin/env bash
# quillbox.exe under Wine with what the Windows build reads besides files:
# a game log on standard input gives the report of the file, and a zip
# archive (this build has no archive library) is refused with the reason
# on one line and exit status 1.
# Usage: cli_wine.sh WINE QUILLBOX_EXE DATA_DIR
set -euo pipefail
wine=$1 quillbox=$2 data=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
  echo "FAIL ($case): $*" >&2
  failures=$((failures + 1))
}

cp "$data/comeback_small.txt" GL2019.TXT
cp "$data/comeback_small.expected.csv" expected.csv

case="game log on standard input"
status=0
"$wine" "$quillbox" comeback - <GL2019.TXT >from-input.csv 2>err || status=$?
[ "$status" -eq 0 ] || fail "exit status $status: $(cat err)"
cmp -s from-input.csv expected.csv || fail "the report differs from the file's"
grep -qx 'Down by 6 after 5:  4' err || fail "no closing notice: $(cat err)"
[ "$failures" -eq 0 ] && echo "ok ($case)"

case="zip archive"
failures_before=$failures
printf 'PK\003\004 the rest of an archive' >gl2019.zip
status=0
"$wine" "$quillbox" schedule -o r.csv gl2019.zip >out 2>err || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -qxF 'quillbox: Could not open the game log gl2019.zip: Zip archives are not supported in this build.' err ||
  fail "not the message: $(cat err)"
[ ! -e r.csv ] || fail "the report was created"
[ "$failures" -eq "$failures_before" ] && echo "ok ($case)"

exit $((failures > 0))
