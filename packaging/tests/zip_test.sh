#!/usr/bin/env bash
# Builds the Windows zip with CPack into a fresh folder and reads it back:
# the three programs and the README in one top folder, the README with CR LF
# line ends and the version.
# Usage: zip_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { echo "FAIL: cpack failed:"; cat "$out/cpack.log"; exit 1; }
top=quillbox-$version-win64
zip=$out/$top.zip
[ -f "$zip" ] || { echo "FAIL: no $top.zip in:"; ls "$out"; exit 1; }
failed=0

expected=$(printf '%s\n' README.txt comeback_report.exe quillbox.exe schedule_report.exe |
  sed "s|^|$top/|")
found=$(cd "$out" && cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort)
if [ "$expected" != "$found" ]; then
  echo "FAIL: files in the zip differ (< expected, > found):"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$found")
  failed=1
fi

mkdir "$out/unpacked"
(cd "$out/unpacked" && cmake -E tar xf "$zip")
for program in "$out/unpacked/$top"/*.exe; do
  [ "$(head -c 2 "$program")" = MZ ] || { echo "FAIL: $program is no Windows program"; failed=1; }
done
readme=$out/unpacked/$top/README.txt
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] ||
  { echo "FAIL: README.txt has $crlf CR LF line ends in $lines lines"; failed=1; }
grep -q "Quillbox $version for Windows" "$readme" ||
  { echo "FAIL: README.txt does not name version $version"; failed=1; }
exit $failed
