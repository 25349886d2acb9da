#!/bin/sh
# The default thread count follows the processors a process is given:
# one processor under `taskset -c A` gives 1 thread, two under
# `taskset -c A,B` give 2, whatever the machine has.
#   default_threads_under_taskset.sh PROBE
# Exits 77 (skipped) where taskset is missing.
set -eu
probe=$1
command -v taskset >/dev/null 2>&1 || { echo "no taskset here"; exit 77; }

# The processors this shell may run on, one a line ("0-3,8" in taskset's words).
allowed=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done)
first=$(echo "$allowed" | sed -n 1p)
second=$(echo "$allowed" | sed -n 2p)

check() {  # check EXPECTED CPU-LIST
  got=$(taskset -c "$2" "$probe")
  echo "taskset -c $2: $got threads (expected $1)"
  [ "$got" = "$1" ]
}

check 1 "$first"
# Two processors give two threads unless a CPU quota grants less than two,
# which the unrestricted default shows as 1.
if [ -n "$second" ] && [ "$("$probe")" -ge 2 ]; then
  check 2 "$first,$second"
else
  echo "one processor (or a quota of one) only: the two-processor case is not run"
fi
