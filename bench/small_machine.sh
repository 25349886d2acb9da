#!/usr/bin/env bash
# What the 150-season figures look like on a small machine: cat, cp and
# quillbox's two reports (default threads) over the 150-season game log,
# each under `taskset` with one processor and again with two, in one run.
# quillbox takes its default thread count from the processors it is given.
#
# Usage: bench/small_machine.sh [BUILD_DIR]   (default build; RUNS=5 WARMUP=1)
#   ONE_CPU=0 TWO_CPUS=0,1 pick the processors (taskset lists).
set -euo pipefail

build=${1:-build}
runs=${RUNS:-5}
warmup=${WARMUP:-1}
bin=$build/bin
work=$build/bench
input=$work/GL_150seasons.txt
mkdir -p "$work"
if [ ! -s "$input" ]; then
  echo "small_machine: generating $input" >&2
  "$bin/generate_game_log" --seed 150 --seasons 150 -o "$input.part"
  mv "$input.part" "$input"
fi

median() {  # CPUS COMMAND...: the median wall seconds and the peak RSS in KiB
  local cpus=$1
  shift
  taskset -c "$cpus" "$bin/bench_runner" --runs "$runs" --warmup "$warmup" \
    --remove "$work/small.out" -- "$@" | awk '{ print $1, $2 }'
}

mb=$(stat -c %s "$input" | awk '{ printf "%.1f", $1 / 1e6 }')
echo "| Processors | Command | Threads | Median s | Peak RSS KiB | x cat | x cp |"
echo "|---|---|---:|---:|---:|---:|---:|"
for cpus in "${ONE_CPU:-0}" "${TWO_CPUS:-0,1}"; do
  count=$(taskset -c "$cpus" nproc)
  threads=$(taskset -c "$cpus" "$bin/default_threads_probe")  # what quillbox takes by default
  read -r cat_s cat_kib < <(median "$cpus" cat "$input")
  read -r cp_s cp_kib < <(median "$cpus" cp "$input" "$work/small.out")
  row() {  # LABEL THREADS SECONDS KIB
    awk -v c="$count" -v l="$1" -v t="$2" -v s="$3" -v k="$4" -v a="$cat_s" -v b="$cp_s" \
      'BEGIN { printf "| %d | %s | %s | %.3f | %d | %.2f | %.2f |\n", c, l, t, s, k, s / a, s / b }'
  }
  row "cat > /dev/null" - "$cat_s" "$cat_kib"
  row "cp" - "$cp_s" "$cp_kib"
  for report in schedule comeback; do
    read -r s kib < <(median "$cpus" "$bin/quillbox" "$report" -o "$work/small.out" "$input")
    row "quillbox $report" "$threads" "$s" "$kib"
    if [ "$threads" -gt 1 ]; then
      read -r s kib < <(median "$cpus" "$bin/quillbox" "$report" --threads 1 -o "$work/small.out" "$input")
      row "quillbox $report --threads 1" 1 "$s" "$kib"
    fi
  done
done
echo
echo "$mb MB of game log (150 seasons), median of $runs runs after $warmup warm-up(s);" \
  "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -f "$work/small.out"
