#!/usr/bin/env bash
# Runs a command with this project's Wine set up: a private prefix under
# build-win/, Wine's own programs on PATH, and an X display (a private Xvfb
# when none is set) for the tests that open real windows.
#   scripts/wine-env.sh COMMAND [ARGS...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$top/build-win/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export PATH="/usr/lib/wine:$PATH"

xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

# A display is ours only once our Xvfb listens on it. Free lock files do not
# prove it free: X servers also listen on an abstract socket, which a chroot
# or container sharing this network shares too, and there Xvfb exits at once.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      break
    fi
    wait "$xvfb_pid" 2>/dev/null || true  # the display is someone else's: try the next
    xvfb_pid=""
  done
  if [ -z "${DISPLAY:-}" ]; then
    echo "wine-env: no free X display from :91 to :140" >&2
    exit 1
  fi
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wine64 wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
# Wine's own fonts (fonts-wine: Marlett for the title-bar buttons, its MS Sans
# Serif, Tahoma) sit in /usr/share/wine/fonts, where Debian's Wine 8 does not
# look; without them every title bar shows "0 1 r". The prefix's font folder
# gets each one it lacks.
wine_fonts=/usr/share/wine/fonts
prefix_fonts=$WINEPREFIX/drive_c/windows/Fonts
if [ -d "$wine_fonts" ] && [ -d "$prefix_fonts" ]; then
  for font in "$wine_fonts"/*; do
    [ -e "$prefix_fonts/${font##*/}" ] || cp "$font" "$prefix_fonts/"
  done
fi
# One Wine server for the whole command, up before it starts: the tests start
# several Wine programs at once, and each would otherwise race the others to
# start a server of its own. Wine's own services (services.exe, winedevice,
# rpcss ...) are started here too, away from the command's output: started
# by a test's first program, they would live as long as this server and hold
# that test's output pipe open, so the test runner would wait on it until
# the end. The cleanup above ends them all.
wineserver -p
wine64 wineboot </dev/null >/dev/null 2>&1 || true
"$@"
