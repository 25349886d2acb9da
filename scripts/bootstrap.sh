#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need, and
# does nothing when they are all there. Run as root or with sudo. Every
# package is named, fonts included: apt is told to add no recommended ones.
set -euo pipefail

packages=(
  cmake ninja-build make g++ pkg-config          # the build
  libarchive-dev                                 # quillbox's zip archives
  googletest libgtest-dev libgmock-dev           # the tests
  g++-mingw-w64-x86-64-posix                     # the Windows cross-build
  wine64                                         # the Windows tests
  xvfb xauth xdotool x11-utils imagemagick       # real windows and their screenshots
  qt6-base-dev libgl-dev                         # the Linux desktop programs
  fontconfig fonts-dejavu-core fonts-liberation2 fonts-wine  # faces the windows draw with
  clang libclang-rt-14-dev                       # the fuzzers and sanitizers
  time python3 util-linux                        # measurements, fixtures, taskset
  dpkg-dev file groff-base man-db desktop-file-utils librsvg2-bin  # the package and its checks
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
