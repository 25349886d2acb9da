#!/usr/bin/env bash
# Measures `quillbox schedule` and `quillbox comeback` beside `cat` and `cp`
# of the same files: on generated game logs of the modern shape (one, 150
# and 1,000 seasons, and 150 season files at once), on 150 seasons of the
# historic shape (one file, and the 150 season files it holds given as 150
# arguments) on every core, on two and on one, and the desktop programs'
# path on one season; prints the table and writes it to bench/RESULTS.md.
# It measures and compares; it fails nothing.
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
mkdir -p "$work/seasons" "$work/historic" "$work/copies"

# The inputs are generated once and kept; a stamp of the generator's output
# in both shapes tells when they were made by a generator that writes other
# bytes.
stamp=$({
  "$bin/generate_game_log" --games 200
  "$bin/generate_game_log" --shape historic --first-year 1880 --games 200
  "$bin/generate_game_log" --shape historic --first-year 1950 --games 200
} | cksum | cut -d' ' -f1)
if [ "$(cat "$work/generator.stamp" 2>/dev/null)" != "$stamp" ]; then
  rm -f "$work"/GL_*.txt "$work"/seasons/GL*.txt "$work"/historic/GL*.txt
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
# 150 seasons of the historic shape, 1876 to 2025, one file each, and one
# file holding them all, in the same order.
historic_files=()
for ((year = 1876; year <= 2025; ++year)); do
  generate "$work/historic/GL$year.txt" --shape historic --seed "$year" --first-year "$year"
  historic_files+=("$work/historic/GL$year.txt")
done
historic=$work/GL_historic150.txt
if [ ! -s "$historic" ]; then
  echo "bench: joining the historic seasons into $historic" >&2
  cat "${historic_files[@]}" >"$historic.part"
  mv "$historic.part" "$historic"
fi

# The CPUs of the pinned measurements: 0 and 0,1 as the machine numbers
# them, or the first one or two that this process may run on.
allowed_cpus=()
for range in $(taskset -cp $$ | sed 's/.*: *//' | tr ',' ' '); do
  for ((cpu = ${range%-*}; cpu <= ${range#*-}; ++cpu)); do allowed_cpus+=("$cpu"); done
done
one_core=${allowed_cpus[0]}
two_cores=${allowed_cpus[0]}${allowed_cpus[1]:+,${allowed_cpus[1]}}

rows=()      # one table row per measurement
declare -A median rss fastest slowest cpu
group_keys=()  # the commands of the next group, measured in turns
group_args=()
group_removes=()
add() {  # KEY COMMAND...
  local key=$1
  shift
  if [ ${#group_keys[@]} -gt 0 ]; then group_args+=(---); fi
  group_keys+=("$key")
  group_args+=("$@")
}
removes() { # FILE...: deleted before every run of the group, outside the timing
  local file
  for file in "$@"; do group_removes+=(--remove "$file"); done
}
measure_group() {  # CPUS (empty: every CPU)
  local pin=() key lines
  if [ -n "$1" ]; then pin=(taskset -c "$1"); fi
  echo "bench:   ${#group_keys[@]} commands in turns${1:+ on CPU $1}" >&2
  if lines=$("${pin[@]}" "$bin/bench_runner" --runs "$runs" --warmup "$warmup" \
    --stderr "$work/stderr.txt" "${group_removes[@]}" -- "${group_args[@]}"); then
    local i=0
    while read -r m peak f s c; do
      key=${group_keys[i]}
      median[$key]=$m rss[$key]=$peak fastest[$key]=$f slowest[$key]=$s cpu[$key]=$c
      i=$((i + 1))
    done <<<"$lines"
  else
    echo "bench: ${group_keys[*]} failed: $(tail -n 3 "$work/stderr.txt" 2>/dev/null)" >&2
    for key in "${group_keys[@]}"; do
      median[$key]="" rss[$key]="" fastest[$key]="" slowest[$key]="" cpu[$key]=""
    done
  fi
  group_keys=()
  group_args=()
  group_removes=()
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

# quillbox reads on several threads by default where it can; its one-thread
# path is measured beside it.
one_thread=""
if "$bin/quillbox" --help | grep -q -- '--threads'; then one_thread=yes; fi

add_set() {  # INPUT-KEY WITH-ONE-THREAD FILE...: cat, cp and both reports, into the group
  local key=$1 with_one=$2
  shift 2
  # Every writer makes a new file each run: the old copy or report is
  # removed first, outside the timing.
  add "$key:cat" cat "$@"
  if [ $# -eq 1 ]; then
    add "$key:cp" cp "$1" "$work/copy"
    removes "$work/copy"
  else
    add "$key:cp" cp "$@" "$work/copies/"
    local file
    for file in "$@"; do removes "$work/copies/$(basename "$file")"; done
  fi
  local report=$work/$key.csv
  removes "$report"
  add "$key:schedule" "$bin/quillbox" schedule -o "$report" "$@"
  add "$key:comeback" "$bin/quillbox" comeback -o "$report" "$@"
  if [ -n "$one_thread" ] && [ "$with_one" = yes ]; then
    add "$key:schedule1" "$bin/quillbox" schedule --threads 1 -o "$report" "$@"
    add "$key:comeback1" "$bin/quillbox" comeback --threads 1 -o "$report" "$@"
  fi
}
set_rows() {  # INPUT-KEY INPUT-LABEL FILE...: the table rows of add_set's commands
  local key=$1 label=$2
  shift 2
  local mb
  mb=$(megabytes "$@")
  row "$label" "$mb" "$key:cat" "cat > /dev/null"
  row "$label" "$mb" "$key:cp" "cp"
  row "$label" "$mb" "$key:schedule" "quillbox schedule"
  row "$label" "$mb" "$key:comeback" "quillbox comeback"
  if [ -n "${median[$key:schedule1]+set}" ]; then
    row "$label" "$mb" "$key:schedule1" "quillbox schedule --threads 1"
    row "$label" "$mb" "$key:comeback1" "quillbox comeback --threads 1"
  fi
}
measure_set() {  # INPUT-KEY INPUT-LABEL FILE...: one group of its own, every CPU
  local key=$1 label=$2
  shift 2
  echo "bench: $label ($(megabytes "$@") MB)" >&2
  add_set "$key" yes "$@"
  if [ "$key" = one ]; then
    add "one:desktop-schedule" "$bin/desktop_path_bench" schedule "$1" "$work/one.csv"
    add "one:desktop-comeback" "$bin/desktop_path_bench" comeback "$1" "$work/one.csv"
  fi
  measure_group ""
  set_rows "$key" "$label" "$@"
  if [ "$key" = one ]; then
    local mb
    mb=$(megabytes "$1")
    row "$label" "$mb" "one:desktop-schedule" "desktop path schedule (128 B blocks, unbuffered)"
    row "$label" "$mb" "one:desktop-comeback" "desktop path comeback (128 B blocks, unbuffered)"
  fi
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
measure_set one "1 season" "$work/GL_1season.txt"
measure_set s150 "150 seasons" "$work/GL_150seasons.txt"
measure_set files150 "150 season files" "${season_files[@]}"
measure_set s1000 "1,000 seasons" "$work/GL_1000seasons.txt"

# The historic shape: the one file and its 150 season files in one group,
# so that the two schedule runs are paired; then the one file on two cores
# and on one, cat and cp pinned with the reports.
echo "bench: 150 historic seasons ($(megabytes "$historic") MB), one file and 150 files" >&2
add_set h150 yes "$historic"
add_set hfiles no "${historic_files[@]}"
measure_group ""
set_rows h150 "150 historic seasons" "$historic"
set_rows hfiles "150 historic season files" "${historic_files[@]}"
echo "bench: 150 historic seasons on CPUs $two_cores" >&2
add_set h150c2 no "$historic"
measure_group "$two_cores"
set_rows h150c2 "150 historic seasons, 2 cores" "$historic"
echo "bench: 150 historic seasons on CPU $one_core" >&2
add_set h150c1 yes "$historic"
measure_group "$one_core"
set_rows h150c1 "150 historic seasons, 1 core" "$historic"
rm -f "$work/copy" "$work"/copies/* "$work"/*.csv

load_after=$(cut -d' ' -f1-3 /proc/loadavg)

verdict() {  # VALUE LIMIT: "met" when VALUE <= LIMIT, else by how much it misses
  if [ -z "$1" ] || [ "$1" = "-" ]; then echo "not measured"; return; fi
  awk -v v="$1" -v l="$2" 'BEGIN { if (v <= l) print "met"; else printf "missed (%.2fx the target)\n", v / l }'
}
target() {  # LABEL VALUE LIMIT [UNIT]: one row of the targets table
  local unit=${4-x}
  echo "| $1 | $2${2:+$unit} | <= $3$unit | $(verdict "$2" "$3") |"
}
pair() { ratio "${median[$1]:-}" "${median[$2]:-}"; }
peak_big=$(( ${rss[s1000:schedule]:-0} > ${rss[s1000:comeback]:-0} ? ${rss[s1000:schedule]:-0} : ${rss[s1000:comeback]:-0} ))
peak_one=$(( ${rss[one:schedule]:-0} > ${rss[one:comeback]:-0} ? ${rss[one:schedule]:-0} : ${rss[one:comeback]:-0} ))
desktop=${median[one:desktop-schedule]:+$(awk -v s="${median[one:desktop-schedule]}" 'BEGIN { printf "%.3f", s }')}

cores=$(nproc)
machine_cores=$(getconf _NPROCESSORS_ONLN)
cpu_model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
{
  echo "# Benchmark results"
  echo
  echo "Measured by \`make bench\` (bench/run_bench.sh) on $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  echo -n "- Machine: $cores cores"
  if [ "$machine_cores" != "$cores" ]; then echo -n " to run on (of $machine_cores)"; fi
  echo ", ${cpu_model:-unknown CPU}, $(free -g | awk '/^Mem:/ { print $2 }') GiB memory, Linux $(uname -r)"
  build_type=$(grep -m1 '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt" 2>/dev/null | cut -d= -f2 || true)
  echo "- Build: ${build_type:-RelWithDebInfo}, $(c++ --version | head -n 1)"
  echo "- Load average (1, 5, 15 min) before the measurements: $load_before; after: $load_after"
  echo "  (anything else running on the machine shows in the ranges below)"
  echo "- Each time is the median of $runs runs after $warmup warm-up run(s), so the inputs sit in the page cache"
  echo "  (range: fastest and slowest of those runs; CPU: median user and system seconds, which exceed"
  echo "  the wall time when a command reads on several threads);"
  echo "  peak RSS is the largest ru_maxrss of those runs. quillbox writes its report with -o into $work/;"
  echo "  cp and quillbox write a new file each run (the old one removed beforehand and the machine's dirty pages written out with sync, both outside the timing, so that no run waits for the writeback of earlier ones)."
  echo "- The commands of one input (of the historic one file and its 150 files together) take turns,"
  echo "  round by round, so that a ratio compares runs made side by side. \"2 cores\" and \"1 core\""
  echo "  rows run everything, cat and cp too, under \`taskset -c $two_cores\` and \`taskset -c $one_core\`;"
  echo "  quillbox keeps its default threads there."
  echo "- Inputs: generate_game_log. Modern shape: seasons of 2,430 games, about 1,000 bytes a game"
  echo "  (each line names 32 people by id and full name); 150 season files passed as 150 arguments."
  echo "  Historic shape (\`--shape historic\`, 1876 to 2025, one file a season and one file holding"
  echo "  them all): the older the season the fewer its teams and games (720 a season before 1900)"
  echo "  and the emptier its lines (line-ups unknown or by surname, no team totals), about 400 to"
  echo "  1,000 bytes a game. x cat and x cp are the command's median over theirs on the same input"
  echo "  and the same CPUs."
  echo
  echo "| Input | MB | Command | Median s | Range s | CPU s | MB/s | Peak RSS KiB | x cat | x cp |"
  echo "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "## Targets (reported, not enforced)"
  echo
  echo "On the 150 historic seasons, each a ratio of two medians of one group:"
  echo
  echo "| Target | Measured | Target | |"
  echo "|---|---:|---:|---|"
  target "schedule, every core ($cores), vs cp" "$(pair h150:schedule h150:cp)" 0.6
  target "schedule, 2 cores, vs cp on those cores" "$(pair h150c2:schedule h150c2:cp)" 1.0
  target "schedule, 1 core, vs cp on that core" "$(pair h150c1:schedule h150c1:cp)" 1.5
  target "comeback, 1 core, vs cat on that core" "$(pair h150c1:comeback h150c1:cat)" 3.0
  target "schedule over the 150 season files as arguments vs over the one file" \
    "$(pair hfiles:schedule h150:schedule)" 1.1
  if awk -v l="${load_before%% *}" -v c="$cores" 'BEGIN { exit !(l > c / 4) }'; then
    echo
    echo "The machine was busy (load average ${load_before%% *} on $cores cores before the"
    echo "measurements): quillbox on several threads shared the cores with other work, and loses"
    echo "more of its speed to it than cat and cp on one thread do, so those ratios come out high."
  fi
  echo
  echo "Memory, and the earlier targets on the modern shape:"
  echo
  echo "| Target | Measured | Target | |"
  echo "|---|---:|---:|---|"
  target "quillbox peak RSS on 1,000 seasons vs one season" "$(ratio "$peak_big" "$peak_one")" 1.1
  target "quillbox peak RSS on 1,000 seasons" "$peak_big" 10239 " KiB"
  target "schedule over 150 seasons vs cp" "$(pair s150:schedule s150:cp)" 2
  target "comeback over 150 seasons vs cat" "$(pair s150:comeback s150:cat)" 4
  target "desktop path, one season, schedule" "$desktop" 0.3 " s"
} >"$results.part"
mv "$results.part" "$results"
cat "$results"
