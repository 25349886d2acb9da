#!/usr/bin/env bash
# `cmake --install` of the build into a fresh prefix: exactly the expected
# files, programs that run from there, the manual page and icons as built,
# desktop entries that name an installed program and icon.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR WITH_DESKTOP VERSION
set -euo pipefail
build=$1 source=$2 desktop=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_files.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
failed=0
same_lists "$(installed_files "$desktop")" \
  "$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" "installed files" || failed=1

for program in "$prefix"/bin/*; do
  [ -x "$program" ] || { echo "FAIL: $program is not executable"; failed=1; }
done
got=$("$prefix/bin/quillbox" --version)
[ "$got" = "quillbox $version" ] || { echo "FAIL: installed --version said '$got'"; failed=1; }

# The installed tool writes the same report as the built one (one after the
# other: each holds the game log for sole use while it reads).
game_log=$source/examples/GL2025.txt
for command in comeback schedule; do
  "$prefix/bin/quillbox" "$command" -o "$prefix/installed.csv" "$game_log" 2>/dev/null ||
    { echo "FAIL: the installed quillbox $command failed"; failed=1; }
  "$build/bin/quillbox" "$command" -o "$prefix/built.csv" "$game_log" 2>/dev/null
  if ! cmp -s "$prefix/installed.csv" "$prefix/built.csv"; then
    echo "FAIL: the installed quillbox $command writes another report"
    failed=1
  fi
done

cmp -s <(gzip -dc "$prefix/share/man/man1/quillbox.1.gz") "$source/packaging/quillbox.1" ||
  { echo "FAIL: the installed manual page is not packaging/quillbox.1"; failed=1; }

if [ "$desktop" = 1 ]; then
  for entry in "$prefix"/share/applications/*.desktop; do
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -x "$prefix/bin/$exec_name" ] ||
      { echo "FAIL: $entry starts '$exec_name', which is not installed"; failed=1; }
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
      { echo "FAIL: $entry shows icon '$icon', which is not installed"; failed=1; }
  done
  # Each PNG is a PNG of the size its folder names (width and height are the
  # big-endian words at bytes 16 and 20).
  for png in "$prefix"/share/icons/hicolor/*x*/apps/quillbox.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    width=$(( 0x$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n') ))
    height=$(( 0x$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n') ))
    if [ "$signature" != 89504e470d0a1a0a ] || [ "${width}x${height}" != "$size" ]; then
      echo "FAIL: $png is ${width}x${height} (signature $signature), not a $size PNG"
      failed=1
    fi
  done
fi
exit $failed
