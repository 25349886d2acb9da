#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need, and
# does nothing when they are all there. Run as root or with sudo. Every
# package is named, fonts included: apt is told to add no recommended ones.
set -euo pipefail

packages=(
  cmake ninja-build make g++ pkg-config
  libarchive-dev
  googletest libgtest-dev libgmock-dev
  g++-mingw-w64-x86-64-posix
  wine64
  xvfb xauth xdotool x11-utils imagemagick
  qt6-base-dev libgl-dev
  fontconfig fonts-dejavu-core fonts-liberation2 fonts-wine
  clang libclang-rt-14-dev
  time python3 util-linux
  dpkg-dev groff-base man-db desktop-file-utils librsvg2-bin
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
