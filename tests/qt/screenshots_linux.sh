#!/bin/sh
# Takes the Linux screenshots in docs/ under a private Xvfb (real xcb
# platform, no window manager, so no caption bar is drawn): both main
# windows, and the comeback closing notice after a run over a small fixture.
# Usage: tests/qt/screenshots_linux.sh BUILD_DIR [DISPLAY_NUMBER]
set -eu
build=${1:?build directory}
display=:${2:-66}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
export DISPLAY=$display HOME=$work/home
mkdir -p "$HOME"

Xvfb "$display" -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
# Xvfb ends at once when the display is already served (also from another
# root on this network); the pictures would then be of someone else's screen.
if ! kill -0 $xvfb 2>/dev/null; then
  echo "screenshots: display $display is taken; give another number" >&2
  exit 1
fi

# The window's outer corner is at (300, 300), its client area 370 by 100.
for program in comeback_report schedule_report; do
  "$build/bin/$program" >"$work/$program.log" 2>&1 &
  pid=$!
  xdotool search --sync --name '^Quillbox' >/dev/null
  sleep 0.7
  import -window root "$work/root.png"
  convert "$work/root.png" -crop 390x120+290+290 +repage "$root/docs/${program}_linux.png"
  kill $pid
  wait $pid 2>/dev/null || true
done

# One whole click, names typed into the choosers, then the closing notice.
"$build/bin/comeback_report" >"$work/run.log" 2>&1 &
pid=$!
xdotool search --sync --name '^Quillbox' >/dev/null
sleep 0.7
xdotool mousemove 380 320 click 1
xdotool search --sync --name '^Open File$' >/dev/null
sleep 0.7
xdotool type --delay 20 "$root/tests/data/comeback_small.txt"
xdotool key Return
xdotool search --sync --name '^Save File$' >/dev/null
sleep 0.7
xdotool type --delay 20 "$work/report.csv"
xdotool key Return
notice=$(xdotool search --sync --name '^Corvane$' | head -1)
sleep 0.7
eval "$(xwininfo -id "$notice" | awk '/Absolute upper-left X/{print "x=" $NF} /Absolute upper-left Y/{print "y=" $NF} /Width/{print "w=" $NF} /Height/{print "h=" $NF}')"
import -window root "$work/root.png"
# The notice window alone, all of it: no window manager draws a frame.
convert "$work/root.png" -crop "${w}x${h}+${x}+${y}" +repage "$root/docs/notice_linux.png"
xdotool key Return
kill $pid
wait $pid 2>/dev/null || true
echo "screenshots written to $root/docs"
