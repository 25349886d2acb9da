#!/usr/bin/env bash
# A full disk under Wine: the Windows click sequence (click_driver.exe) runs
# with a file size limit, so the system cuts its report writes short, as on a
# full disk. The run must end with its closing notice and then the notice
# that the report is incomplete; the report must hold the beginning of the
# full report and nothing else; the game log must be unchanged.
# Usage: full_disk_wine.sh WINE CLICK_DRIVER_EXE DATA_DIR
set -euo pipefail
wine=$1 driver=$2 data=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The name a Windows program sees for a Linux file.
winname() { printf 'Z:%s' "${1//\//\\}"; }

# A limit-free Wine server first, so that no part of Wine itself (the
# registry it saves, say) ever runs under the limit; only the program does.
wineserver_bin="$(dirname "$wine")/wineserver"
[ -x "$wineserver_bin" ] || wineserver_bin=wineserver
"$wineserver_bin" -p 10 </dev/null >/dev/null 2>&1 || true

failures=0
fail() {
  echo "FAIL ($case): $*" >&2
  failures=$((failures + 1))
}

# case: command, fixture, expected report, file size limit in 1024-byte blocks
while read -r command fixture expected blocks; do
  case="$command, room for $blocks KiB"
  failures_before=$failures
  dir="$work/$command-$blocks"
  mkdir -p "$dir"
  cp "$data/$fixture" "$dir/GL2019.TXT"
  printf 'an older report\r\n' >"$dir/report.csv"
  log=$(winname "$dir/GL2019.TXT")
  report=$(winname "$dir/report.csv")

  # The same click with room to spare, first: it also starts whatever Wine
  # keeps running beside a program, so that none of that holds the pipe below.
  "$wine" "$driver" "$command" "$log" "$(winname "$dir/roomy.csv")" >"$dir/roomy-notices" 2>/dev/null

  # SIGXFSZ ignored: a write past the limit comes back cut short, and the
  # ignored disposition survives the exec. The notices go through a pipe
  # (the limit applies to files only) to cat, which runs without the limit.
  status=0
  (ulimit -f "$blocks"; trap '' XFSZ; exec "$wine" "$driver" "$command" "$log" "$report" 2>&1) |
    cat >"$dir/notices" || status=$?
  [ "$status" -eq 0 ] || fail "click_driver ended with status $status"

  # The notices, NUL-ended: the run's own (the same as with room to spare),
  # then the failure notice naming the report, with a reason of one line.
  mapfile -d '' notices <"$dir/notices"
  mapfile -d '' roomy <"$dir/roomy-notices"
  if [ "${#notices[@]}" -ne $((${#roomy[@]} + 1)) ]; then
    fail "${#notices[@]} notices, expected ${#roomy[@]} + 1: $(tr '\0' '|' <"$dir/notices")"
  else
    for i in "${!roomy[@]}"; do
      [ "${notices[$i]}" == "${roomy[$i]}" ] || fail "notice $i is '${notices[$i]}', not '${roomy[$i]}'"
    done
    last=${notices[${#roomy[@]}]}
    prefix="Could not write all of the report file $report"$'\n'
    reason=${last#"$prefix"}
    if [ "$reason" == "$last" ] || [ -z "$reason" ] || [[ "$reason" == *$'\n'* ]]; then
      fail "not the write failure notice: '$last'"
    fi
  fi

  # The report: exactly the first limit's worth of the full report.
  head -c $((blocks * 1024)) "$data/$expected" >"$dir/expected-prefix"
  cmp -s "$dir/report.csv" "$dir/expected-prefix" ||
    fail "the report is not the first $((blocks * 1024)) bytes of $expected"
  cmp -s "$dir/GL2019.TXT" "$data/$fixture" || fail "the game log changed"
  [ "$failures" -eq "$failures_before" ] && echo "ok ($case)"
done <<'CASES'
comeback comeback_small.txt comeback_small.expected.csv 0
schedule schedule_small.txt schedule_small.expected.csv 0
schedule schedule_small.txt schedule_small.expected.csv 1
CASES

exit $((failures > 0))
