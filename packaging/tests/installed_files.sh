# Sourced by the packaging tests: prints, one a line and sorted, every file
# the Linux install rules put under the prefix. $1 is 1 when the build has
# the desktop programs.
installed_files() {
  {
    echo bin/quillbox
    echo share/man/man1/quillbox.1.gz
    if [ "$1" = 1 ]; then
      echo bin/comeback_report
      echo bin/schedule_report
      echo share/applications/comeback_report.desktop
      echo share/applications/schedule_report.desktop
      echo share/icons/hicolor/scalable/apps/quillbox.svg
      for size in 16 24 32 48 64 128 256; do
        echo "share/icons/hicolor/${size}x${size}/apps/quillbox.png"
      done
    fi
  } | LC_ALL=C sort
}

# Prints "expected" and "found" side by side and fails when they differ.
same_lists() {
  if [ "$1" != "$2" ]; then
    echo "FAIL: $3 differ (< expected, > found):"
    diff <(printf '%s\n' "$1") <(printf '%s\n' "$2")
    return 1
  fi
}
