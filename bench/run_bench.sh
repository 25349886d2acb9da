#!/usr/bin/env bash
# Measures `quillbox schedule` and `quillbox comeback` beside `cat` and `cp` on
# generated game logs of one, 150 and 1,000 seasons (and 150 season files at
# once), and the desktop programs' path on one season; prints the table and
# writes it to bench/RESULTS.md. It measures and compares; it fails nothing.
#
# Usage: bench/run_bench.sh [BUILD_DIR]   (default build; RUNS=5 WARMUP=1)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
runs=${RUNS:-5}
warmup=${WARMUP:-1}
bin=$build/bin
work=$build/bench
results=$root/bench/RESULTS.md
for tool in generate_game_log bench_runner desktop_path_bench quillbox; do
  if [ ! -x "$bin/$tool" ]; then
    echo "bench: $bin/$tool is missing; build first (make build-linux)" >&2
    exit 1
  fi
done
mkdir -p "$work/seasons" "$work/copies"

# The inputs are generated once and kept; a stamp of the generator's output
# tells when they were made by a generator that writes other bytes.
stamp=$("$bin/generate_game_log" --games 200 | cksum | cut -d' ' -f1)
if [ "$(cat "$work/generator.stamp" 2>/dev/null)" != "$stamp" ]; then
  rm -f "$work"/GL_*.txt "$work"/seasons/GL*.txt
  echo "$stamp" >"$work/generator.stamp"
fi
generate() {  # FILE GENERATOR-OPTIONS...
  local file=$1
  shift
  [ -s "$file" ] && return 0
  echo "bench: generating $file" >&2
  "$bin/generate_game_log" "$@" -o "$file.part"
  mv "$file.part" "$file"
}
generate "$work/GL_1season.txt" --seed 1 --seasons 1
generate "$work/GL_150seasons.txt" --seed 150 --seasons 150
generate "$work/GL_1000seasons.txt" --seed 1000 --seasons 1000
season_files=()
for ((year = 2025; year < 2025 + 150; ++year)); do
  generate "$work/seasons/GL$year.txt" --seed "$year" --first-year "$year"
  season_files+=("$work/seasons/GL$year.txt")
done

rows=()      # one table row per measurement
declare -A median rss fastest slowest cpu
measure() {  # KEY [RUNNER-OPTIONS...] -- COMMAND...
  local key=$1
  shift
  local options=()
  while [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
  local line
  if line=$("$bin/bench_runner" --runs "$runs" --warmup "$warmup" \
    --stderr "$work/stderr.txt" "${options[@]}" "$@"); then
    read -r "median[$key]" "rss[$key]" "fastest[$key]" "slowest[$key]" "cpu[$key]" <<<"$line"
  else
    echo "bench: $key failed: $(tail -n 3 "$work/stderr.txt" 2>/dev/null)" >&2
    median[$key]=""
    rss[$key]=""
    fastest[$key]=""
    slowest[$key]=""
    cpu[$key]=""
  fi
}
ratio() {  # A B: A / B with two decimals, "-" when either is missing
  if [ -z "$1" ] || [ -z "$2" ]; then echo "-"; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi
}
row() {  # INPUT-LABEL MEGABYTES KEY COMMAND-LABEL
  local m=${median[$3]} mbs="-" secs="failed" range="-" cpus="-"
  if [ -n "$m" ]; then
    secs=$(awk -v s="$m" 'BEGIN { printf "%.3f", s }')
    range=$(awk -v a="${fastest[$3]}" -v b="${slowest[$3]}" 'BEGIN { printf "%.3f-%.3f", a, b }')
    cpus=$(awk -v s="${cpu[$3]}" 'BEGIN { printf "%.3f", s }')
    mbs=$(awk -v mb="$2" -v s="$m" 'BEGIN { printf "%.0f", mb / s }')
  fi
  local input=${3%%:*}
  rows+=("| $1 | $2 | $4 | $secs | $range | $cpus | $mbs | ${rss[$3]:--} | $(ratio "$m" "${median[$input:cat]}") | $(ratio "$m" "${median[$input:cp]}") |")
}
megabytes() { stat -c %s "$@" | awk '{ s += $1 } END { printf "%.1f", s / 1e6 }'; }

run_set() {  # INPUT-KEY INPUT-LABEL FILE...
  local key=$1 label=$2
  shift 2
  local mb
  mb=$(megabytes "$@")
  echo "bench: $label ($mb MB)" >&2
  # Every writer makes a new file each run: the old copy or report is
  # removed first, outside the timing.
  measure "$key:cat" -- cat "$@"
  if [ $# -eq 1 ]; then
    measure "$key:cp" --remove "$work/copy" -- cp "$1" "$work/copy"
  else
    local copies=() file
    for file in "$@"; do copies+=(--remove "$work/copies/$(basename "$file")"); done
    measure "$key:cp" "${copies[@]}" -- cp "$@" "$work/copies/"
  fi
  local report=(--remove "$work/report.csv")
  measure "$key:schedule" "${report[@]}" -- "$bin/quillbox" schedule -o "$work/report.csv" "$@"
  measure "$key:comeback" "${report[@]}" -- "$bin/quillbox" comeback -o "$work/report.csv" "$@"
  row "$label" "$mb" "$key:cat" "cat > /dev/null"
  row "$label" "$mb" "$key:cp" "cp"
  row "$label" "$mb" "$key:schedule" "quillbox schedule"
  row "$label" "$mb" "$key:comeback" "quillbox comeback"
  if [ -n "$one_thread" ]; then
    measure "$key:schedule1" "${report[@]}" -- \
      "$bin/quillbox" schedule --threads 1 -o "$work/report.csv" "$@"
    measure "$key:comeback1" "${report[@]}" -- \
      "$bin/quillbox" comeback --threads 1 -o "$work/report.csv" "$@"
    row "$label" "$mb" "$key:schedule1" "quillbox schedule --threads 1"
    row "$label" "$mb" "$key:comeback1" "quillbox comeback --threads 1"
  fi
  if [ "$key" = one ]; then
    measure "one:desktop-schedule" "${report[@]}" -- \
      "$bin/desktop_path_bench" schedule "$1" "$work/report.csv"
    measure "one:desktop-comeback" "${report[@]}" -- \
      "$bin/desktop_path_bench" comeback "$1" "$work/report.csv"
    row "$label" "$mb" "one:desktop-schedule" "desktop path schedule (128 B blocks, unbuffered)"
    row "$label" "$mb" "one:desktop-comeback" "desktop path comeback (128 B blocks, unbuffered)"
  fi
  rm -f "$work/copy" "$work"/copies/* "$work/report.csv"
}

# quillbox reads on several threads by default where it can; its one-thread
# path is measured beside it.
one_thread=""
if "$bin/quillbox" --help | grep -q -- '--threads'; then one_thread=yes; fi
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run_set one "1 season" "$work/GL_1season.txt"
run_set s150 "150 seasons" "$work/GL_150seasons.txt"
run_set files150 "150 season files" "${season_files[@]}"
run_set s1000 "1,000 seasons" "$work/GL_1000seasons.txt"

load_after=$(cut -d' ' -f1-3 /proc/loadavg)

verdict() {  # VALUE LIMIT: "met" when VALUE <= LIMIT
  if [ -z "$1" ] || [ "$1" = "-" ]; then echo "not measured"; return; fi
  awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l ? "met" : "missed") }'
}
sched_cp=$(ratio "${median[s150:schedule]}" "${median[s150:cp]}")
comeback_cat=$(ratio "${median[s150:comeback]}" "${median[s150:cat]}")
one_note() {  # RATIO: " (one thread: RATIOx)" when the one-thread path was measured
  if [ -n "$one_thread" ]; then echo " (one thread: ${1}x)"; fi
}
sched_cp1=$(one_note "$(ratio "${median[s150:schedule1]:-}" "${median[s150:cp]}")")
comeback_cat1=$(one_note "$(ratio "${median[s150:comeback1]:-}" "${median[s150:cat]}")")
peak_big=$(( ${rss[s1000:schedule]:-0} > ${rss[s1000:comeback]:-0} ? ${rss[s1000:schedule]:-0} : ${rss[s1000:comeback]:-0} ))
peak_one=$(( ${rss[one:schedule]:-0} > ${rss[one:comeback]:-0} ? ${rss[one:schedule]:-0} : ${rss[one:comeback]:-0} ))
rss_growth=$(ratio "$peak_big" "$peak_one")
desktop=${median[one:desktop-schedule]:+$(awk -v s="${median[one:desktop-schedule]}" 'BEGIN { printf "%.3f", s }')}

cpu_model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
{
  echo "# Benchmark results"
  echo
  echo "Measured by \`make bench\` (bench/run_bench.sh) on $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  echo "- Machine: $(nproc) cores, ${cpu_model:-unknown CPU}, $(free -g | awk '/^Mem:/ { print $2 }') GiB memory, Linux $(uname -r)"
  build_type=$(grep -m1 '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt" 2>/dev/null | cut -d= -f2 || true)
  echo "- Build: ${build_type:-RelWithDebInfo}, $(c++ --version | head -n 1)"
  echo "- Load average (1, 5, 15 min) before the measurements: $load_before; after: $load_after"
  echo "  (anything else running on the machine shows in the ranges below)"
  echo "- Each time is the median of $runs runs after $warmup warm-up run(s), so the inputs sit in the page cache"
  echo "  (range: fastest and slowest of those runs; CPU: median user and system seconds, which exceed"
  echo "  the wall time when a command reads on several threads);"
  echo "  peak RSS is the largest ru_maxrss of those runs. quillbox writes its report with -o into $work/;"
  echo "  cp and quillbox write a new file each run (the old one removed beforehand, outside the timing)."
  echo "- Inputs: generate_game_log seasons of 2,430 games, about 1,000 bytes a game (each line names"
  echo "  32 people by id and full name); one file each, and 150 one-season files passed as 150"
  echo "  arguments. x cat and x cp are the command's median over theirs on the same input."
  echo
  echo "| Input | MB | Command | Median s | Range s | CPU s | MB/s | Peak RSS KiB | x cat | x cp |"
  echo "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "## Targets (reported, not enforced)"
  echo
  echo "| Target | Measured | |"
  echo "|---|---|---|"
  echo "| schedule over 150 seasons <= 2x cp | ${sched_cp}x${sched_cp1} | $(verdict "$sched_cp" 2) |"
  echo "| comeback over 150 seasons <= 4x cat | ${comeback_cat}x${comeback_cat1} | $(verdict "$comeback_cat" 4) |"
  echo "| quillbox peak RSS on 1,000 seasons within 1.1x of one season | ${peak_big} KiB vs ${peak_one} KiB (${rss_growth}x) | $(verdict "$rss_growth" 1.1) |"
  echo "| quillbox peak RSS on 1,000 seasons < 10 MiB | ${peak_big} KiB | $(verdict "$peak_big" 10239) |"
  echo "| desktop path, one season, schedule < 0.3 s | ${desktop:--} s | $(verdict "$desktop" 0.3) |"
} >"$results.part"
mv "$results.part" "$results"
cat "$results"
