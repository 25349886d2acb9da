#!/usr/bin/env bash
# Builds the .deb with CPack into a fresh folder and reads it back with dpkg:
# exactly the installed files under /usr, and dependencies that hold both the
# libraries of the binaries and the fonts.
# Usage: deb_test.sh BUILD_DIR WITH_DESKTOP VERSION FONT_PACKAGES
set -euo pipefail
build=$1 desktop=$2 version=$3 fonts=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_files.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { echo "FAIL: cpack failed:"; cat "$out/cpack.log"; exit 1; }
debs=("$out"/quillbox_"$version"_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no quillbox_${version}_*.deb in:"; ls "$out"; exit 1; }
deb=${debs[0]}
failed=0

# dpkg -c lists folders too ("./usr/bin/"); the files are what counts.
same_lists "$(installed_files "$desktop" | sed 's|^|usr/|')" \
  "$(dpkg -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)" \
  "files in the package" || failed=1

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quillbox ] || { echo "FAIL: Package is '$(field Package)'"; failed=1; }
[ "$(field Version)" = "$version" ] || { echo "FAIL: Version is '$(field Version)'"; failed=1; }
depends=$(field Depends)
wanted=(libc6 libstdc++6)
if [ "$desktop" = 1 ]; then
  IFS=', ' read -r -a font_list <<<"$fonts"
  wanted+=(libqt6widgets6 libqt6gui6 "${font_list[@]}")
fi
for package in "${wanted[@]}"; do
  if ! printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qxF "$package"; then
    echo "FAIL: Depends does not name $package: $depends"
    failed=1
  fi
done

# The programs in the package are stripped of their debugging sections.
mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
for program in "$out"/root/usr/bin/*; do
  if objdump -h "$program" | grep -q '\.debug_info'; then
    echo "FAIL: $(basename "$program") in the package keeps its debugging sections"
    failed=1
  fi
done
exit $failed
