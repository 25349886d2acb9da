#!/usr/bin/env bash
# A game log of about 1 GB whose one unterminated quote stands near its
# start: by the reader's rules everything after that quote is one item, so
# one record holds a field of about 1 GB. Each tool must still finish; this
# prints how long each took and the most memory it held (peak resident set).
# It needs about 3 GB of free disk in the work folder and takes a while, so it
# is not part of `make test`: run it with `make test-big-item`.
# Usage: big_item.sh BIN_DIR [WORK_DIR] [SIZE_MB]
set -euo pipefail
bin=$1
work=${2:-$(mktemp -d)}
size_mb=${3:-1024}
mkdir -p "$work"
trap 'rm -f "$work"/GL_BIG.TXT "$work"/*.csv' EXIT

log="$work/GL_BIG.TXT"
# The first line's park opens a quote that nothing closes; every later line
# is a plain game line without any double quote, so the quote stays open.
generate() {  # name, then "open" or "closed" for the park's quote
python3 - "$1" "$size_mb" "$2" <<'PY'
import sys
name, size, quote = sys.argv[1], int(sys.argv[2]) * 1024 * 1024, sys.argv[3]
park = b'"PRK01' if quote == "open" else b'"PRK01"'
first = b"20190412,0,Sat,KRA,NL,12,LUM,NL,13,8,9,54,N,,,," + park + b",,,170000001,00000(11)0x\r\n"
fields = [b"20190413", b"0", b"Sun", b"LUM", b"NL", b"13", b"KRA", b"NL", b"14", b"12", b"7"]
fields += [b"1"] * (161 - len(fields))
line = b",".join(fields) + b"\r\n"
chunk = line * (1024 * 1024 // len(line) + 1)
with open(name, "wb") as f:
    f.write(first)
    written = len(first)
    while written < size:
        part = chunk[: size - written]
        f.write(part)
        written += len(part)
PY
}
generate "$log" open
hash_before=$(sha256sum "$log" | cut -d' ' -f1)
echo "game log: $(stat -c %s "$log") bytes, one unterminated quote at offset 47"

status=0
measure() {  # name, then the command
  local name=$1
  shift
  local stats="$work/time.txt"
  if ! /usr/bin/time -f '%e %M' -o "$stats" "$@" >/dev/null 2>"$work/stderr.txt"; then
    echo "FAIL: $name did not finish: $(tail -3 "$work/stderr.txt")" >&2
    status=1
  fi
  read -r seconds peak_kb <"$stats"
  echo "$name: ${seconds} s, peak resident set $((peak_kb / 1024)) MiB, report $(stat -c %s "$work/$name.csv") bytes"
}
measure quillbox-schedule "$bin/quillbox" schedule -o "$work/quillbox-schedule.csv" "$log"
measure quillbox-comeback "$bin/quillbox" comeback -o "$work/quillbox-comeback.csv" "$log"
if [ -x "$bin/click_driver" ]; then
  measure desktop-schedule "$bin/click_driver" schedule "$log" "$work/desktop-schedule.csv"
  measure desktop-comeback "$bin/click_driver" comeback "$log" "$work/desktop-comeback.csv"
  cmp -s "$work/quillbox-schedule.csv" "$work/desktop-schedule.csv" ||
    { echo "FAIL: the two schedule reports differ" >&2; status=1; }
fi
[ "$(sha256sum "$log" | cut -d' ' -f1)" == "$hash_before" ] || { echo "FAIL: the game log changed" >&2; status=1; }

# For comparison: the same game log with the quote closed, so that no item
# is long; memory then does not grow with the game log.
generate "$log" closed
echo "the same game log with the quote closed:"
measure quillbox-schedule "$bin/quillbox" schedule -o "$work/quillbox-schedule.csv" "$log"
if [ -x "$bin/click_driver" ]; then
  measure desktop-comeback "$bin/click_driver" comeback "$log" "$work/desktop-comeback.csv"
fi
exit $status
