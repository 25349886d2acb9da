#!/usr/bin/env bash
# Runs the game-log fuzzer for a while over a working copy of the seed corpus
# and prints what it did. The committed seeds are copied in (files already
# there are kept, so the working corpus grows from run to run); the seeds
# themselves never change.
# Usage: run_fuzz.sh FUZZER SEEDS WORKDIR SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4

mkdir -p "$work/corpus" "$work/artifacts"
cp -n "$seeds"/* "$work/corpus/"
log="$work/last-run.log"

status=0
# Inputs up to 8 KiB hold a few full-length game lines; an input that runs
# longer than 10 s counts as a hang.
"$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$log" 2>&1 || status=$?

files=$(find "$work/corpus" -type f | wc -l)
bytes=$(find "$work/corpus" -type f -printf "%s\n" | awk "{s+=\$1} END {print s+0}")
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
echo "fuzz: ${took:-?}s of ${seconds}s, ${execs:-?} inputs executed, corpus ${files} files (${bytes} bytes) in $work/corpus"
if [ "$status" -ne 0 ]; then
  echo "fuzz: the fuzzer found a fault (exit $status); last lines of $log:" >&2
  tail -n 60 "$log" >&2
  echo "fuzz: the input that shows it is in $work/artifacts/" >&2
fi
exit "$status"
