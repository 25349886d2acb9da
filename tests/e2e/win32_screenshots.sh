#!/usr/bin/env bash
# Takes a PNG of each Windows program's main window under Wine and Xvfb
# into docs/ (docs/<program>_win32.png). Needs a Windows build:
#   tests/e2e/win32_screenshots.sh [BUILD_DIR]      (default build-win)
# Runs through scripts/wine-env.sh, which starts a private Xvfb when DISPLAY
# is unset. With no window manager, Wine is told to draw the frames itself.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build-win}" && pwd)

if [ -z "${QUILLBOX_IN_WINE_ENV:-}" ]; then
  QUILLBOX_IN_WINE_ENV=1 exec "$top/scripts/wine-env.sh" "$0" "$build"
fi

for program in comeback_report schedule_report; do
  case $program in
    comeback_report) caption='Quillbox (Comebacks)' ;;
    schedule_report) caption='Quillbox (Schedules)' ;;
  esac
  wine64 reg add "HKCU\\Software\\Wine\\AppDefaults\\$program.exe\\X11 Driver" \
    /v Managed /d N /f >/dev/null 2>&1
  wine64 "$build/bin/$program.exe" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --name "^${caption//(/\\(}\$" | head -n 1)
  sleep 1  # let the window paint
  geometry=$(xwininfo -id "$window" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width/ {w=$NF} /Height/ {h=$NF} END {printf "%dx%d+%d+%d", w, h, x, y}')
  import -window root -crop "$geometry" +repage "$top/docs/${program}_win32.png"
  echo "docs/${program}_win32.png: $geometry"
  kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
done
