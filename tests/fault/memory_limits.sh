#!/usr/bin/env bash
# The memory a run needs, and running out of it, with the built programs:
# quillbox on one thread, on several and over a pipe, and the desktop click
# sequence (click_driver). Game logs of one very long item:
# - an endless first field costs the comeback report nothing (it keeps the
#   date's eight bytes), so it runs in a few MiB;
# - a long item that a report keeps is held once, by the reader, and never
#   copied beside it (no progress text built when none is shown, no chunk
#   of the threaded path keeping a long row): peak memory stays below 1.6
#   times the item plus a few MiB (the item grows in one piece, by doubling);
# - when the item does not fit under a memory limit (ulimit -v), the run
#   ends with one message and exit status 1 (a click with a notice, and the
#   program goes on), and the report is its header row: nothing is aborted.
# Usage: memory_limits.sh QUILLBOX CLICK_DRIVER
set -uo pipefail
quillbox=$(realpath "$1")
click_driver=$(realpath "$2")
data=$(realpath "$(dirname "$0")/../data")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

mib=$((1024 * 1024))
: >empty.TXT
"$quillbox" comeback -o comeback_header.csv empty.TXT 2>/dev/null
"$quillbox" schedule -o schedule_header.csv empty.TXT 2>/dev/null

# A game log of zeros only: one item, field 1 (sparse, so no disk is used).
truncate -s 300M zeros.TXT
truncate -s 100M zeros_100.TXT
# Twenty commas, then zeros: field 21 (the home line score) is the long item.
printf ',,,,,,,,,,,,,,,,,,,,' >line_score.TXT
truncate -s 256M line_score.TXT
# A game that gets a schedule row, whose park (field 17) is 100 MiB long.
{
  printf '20190412,0,Sat,KRA,NL,12,LUM,NL,13,8,9,54,N,,,,'
  head -c 100M /dev/zero | tr '\0' p
  for _ in $(seq 18 161); do printf ',x'; done
  printf '\r\n'
} >park.TXT

# Peak resident set in MiB of the command given, which must exit 0.
peak_mib() {
  if ! /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>stderr.txt; then
    fail "$* did not finish: $(tail -2 stderr.txt)"
    echo 0
    return
  fi
  echo $(($(tail -1 peak.txt) / 1024))
}
at_most() {  # what, MiB measured, MiB allowed
  echo "$1: peak $2 MiB (at most $3)"
  if [ "$2" -gt "$3" ]; then fail "$1: peak $2 MiB, more than $3 MiB"; fi
}

# An endless first field: a few MiB, whatever its length.
for threads in 1 4; do
  at_most "comeback --threads $threads over 300 MiB of zeros" \
    "$(peak_mib "$quillbox" comeback --threads "$threads" -o r.csv zeros.TXT)" 32
done
at_most "desktop comeback over 300 MiB of zeros" \
  "$(peak_mib "$click_driver" comeback zeros.TXT r.csv)" 32
(
  ulimit -v 100000
  head -c 300M /dev/zero | "$quillbox" comeback -o pipe.csv - 2>/dev/null
) || fail "comeback over a pipe of 300 MiB of zeros under a 100 MB limit: exit $?"
cmp -s pipe.csv comeback_header.csv || fail "comeback over a pipe of zeros: not the header alone"

# A long kept item, held once.
most=$((160 + 16))
for threads in 1 4; do
  at_most "schedule --threads $threads, 100 MiB field 1" \
    "$(peak_mib "$quillbox" schedule --threads "$threads" -o r.csv zeros_100.TXT)" "$most"
  at_most "schedule --threads $threads, 100 MiB park" \
    "$(peak_mib "$quillbox" schedule --threads "$threads" -o r.csv park.TXT)" "$most"
  [ "$(stat -c %s r.csv)" -gt $((100 * mib)) ] || fail "schedule --threads $threads: no park row"
done
at_most "desktop schedule, 100 MiB park" \
  "$(peak_mib "$click_driver" schedule park.TXT r.csv)" "$most"

# Out of memory: one message, exit 1, the header row alone.
out_of_memory() {  # report, game log, then quillbox's options
  local report=$1 log=$2
  shift 2
  local got
  got=$(
    ulimit -v 200000
    "$quillbox" "$report" "$@" -o oom.csv "$log" 2>&1 >/dev/null
    echo "exit $?"
  )
  local expected
  expected=$(printf 'quillbox: Could not read all of the game log %s: Out of memory.\nexit 1' "$log")
  [ "$got" = "$expected" ] || fail "$report $* over $log: got '$got'"
  cmp -s oom.csv "${report}_header.csv" || fail "$report $* over $log: not the header alone"
}
for threads in 1 4; do
  out_of_memory comeback line_score.TXT --threads "$threads"
  out_of_memory schedule zeros.TXT --threads "$threads"
done
got=$(
  ulimit -v 200000
  "$quillbox" comeback -o oom.csv - <line_score.TXT 2>&1 >/dev/null
  echo "exit $?"
)
[ "$got" = "$(printf 'quillbox: Could not read all of the game log -: Out of memory.\nexit 1')" ] ||
  fail "comeback over standard input: got '$got'"

# The desktop click: the notice, and the program goes on to exit 0.
notices=$(
  ulimit -v 200000
  "$click_driver" schedule zeros.TXT oom.csv | tr '\0' '|'
  echo "exit ${PIPESTATUS[0]}"
)
expected="Could not read all of the game log zeros.TXT
Out of memory.|exit 0"
[ "$notices" = "$expected" ] || fail "desktop schedule out of memory: got '$notices'"
cmp -s oom.csv schedule_header.csv || fail "desktop schedule out of memory: not the header alone"

# Many threads under a low limit: never an abort; either the whole report,
# or the message and a beginning of it.
small=$data/schedule_small.txt
"$quillbox" schedule --threads 1 -o full.csv "$small" 2>/dev/null
got=$(
  ulimit -v 60000
  "$quillbox" schedule --threads 1024 -o many.csv "$small" 2>&1 >/dev/null
  echo "exit $?"
)
case "$got" in
  *"exit 0") cmp -s many.csv full.csv || fail "--threads 1024: exit 0 with a report that differs" ;;
  *"exit 1")
    [[ "$got" == *"Out of memory."* ]] || fail "--threads 1024: exit 1 without the message: '$got'"
    cmp -s many.csv <(head -c "$(stat -c %s many.csv)" full.csv) ||
      fail "--threads 1024: the report is not a beginning of the full one"
    ;;
  *) fail "--threads 1024 under a 60 MB limit: got '$got'" ;;
esac

[ $status -eq 0 ] && echo "memory limits: all held"
exit $status
