#!/usr/bin/env bash
# The README's two commands on a fresh Debian 12 (bookworm): makes a new root
# with debootstrap from the Debian archive this machine's apt uses, clones the
# current commit (HEAD; uncommitted changes are left out) into it, and runs,
# as root inside it, exactly what the README says. Prints each command's exit
# status and the tail of a failing log; then builds the Debian package,
# installs it with apt and runs the installed quillbox. Opt-in: it takes many
# minutes.
#   scripts/test-fresh.sh                 (as root, or through sudo)
#   SCREENSHOTS=1 scripts/test-fresh.sh   also retakes docs/*.png in the root
# FRESH_DIR (default /var/tmp/quillbox-fresh) holds the root, the logs and a
# cached tarball of the bookworm base packages (the root is new every run);
# FRESH_CPUS (a taskset list, default the first 6 processors) is what the
# root may run on.
# Unmounts everything it mounted on every way out; the root is left for a
# look inside until the next run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Absolute and resolved, as /proc/mounts and /proc/PID/root name it.
fresh=$(realpath -m "${FRESH_DIR:-/var/tmp/quillbox-fresh}")
root=$fresh/root
logs=$fresh/logs
suite=bookworm

if [ "$(id -u)" -ne 0 ]; then exec sudo --preserve-env=FRESH_DIR,FRESH_CPUS,SCREENSHOTS "$0" "$@"; fi

# The first archive among this machine's apt sources that carries the suite,
# one-line (sources.list) or deb822 (*.sources) form.
mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v suite="$suite" '$1 == "deb" {
        i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i + 1) == suite) { print $i; exit } }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v suite="$suite" 'BEGIN { RS = ""; FS = "\n" } {
        uri = ""; found = 0
        for (n = 1; n <= NF; n++) {
          if ($n ~ /^URIs:/) { split($n, u, /[ \t]+/); uri = u[2] }
          if ($n ~ /^Suites:/) { k = split($n, s, /[ \t]+/)
            for (m = 2; m <= k; m++) if (s[m] == suite) found = 1 }
        }
        if (found && uri != "") { print uri; exit } }' "$file"
  done
}

archive=$(mirror | head -n 1)
if [ -z "$archive" ]; then
  echo "test-fresh: no apt source for $suite in /etc/apt; cannot make a root" >&2
  exit 1
fi

if ! command -v debootstrap >/dev/null 2>&1; then
  echo "test-fresh: installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

mounted=()
cleanup() {
  local status=$? pid n
  set +e  # every step below is tried, whatever an earlier one gave
  # Whatever still runs inside the root (an Xvfb, a wineserver) was started
  # by this run; each is ended by its id before the mounts go.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
  done
  for ((n = ${#mounted[@]} - 1; n >= 0; n--)); do
    umount "${mounted[n]}" 2>/dev/null || umount -l "${mounted[n]}" 2>/dev/null ||
      echo "test-fresh: could not unmount ${mounted[n]}" >&2
  done
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mount_in_root() {  # mount_in_root TARGET MOUNT-ARGUMENTS...
  local target=$root$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

# A left-over root from an earlier run is removed only when nothing is
# mounted in it any more.
if grep -q " $root/" /proc/mounts; then
  echo "test-fresh: something is still mounted under $root; unmount it first" >&2
  grep " $root/" /proc/mounts >&2
  exit 1
fi
rm -rf --one-file-system "$root" "$logs"
mkdir -p "$root" "$logs"

tarball=$fresh/$suite-base.tgz
if [ ! -f "$tarball" ]; then
  echo "== debootstrap --make-tarball $suite (from this machine's apt archive)"
  debootstrap --make-tarball="$tarball.part" "$suite" "$fresh/tarball-work" "$archive" \
    >"$logs/tarball.log" 2>&1 || { tail -n 30 "$logs/tarball.log"; exit 1; }
  mv "$tarball.part" "$tarball"
  rm -rf "$fresh/tarball-work"
fi
echo "== debootstrap $suite into $root"
debootstrap --unpack-tarball="$tarball" "$suite" "$root" "$archive" \
  >"$logs/debootstrap.log" 2>&1 || {
  status=$?
  echo "debootstrap: exit status $status"
  tail -n 30 "$logs/debootstrap.log"
  exit 1
}

# The root gets this machine's apt sources (the same archive, its updates
# and security suites) and name service; nothing else of the host.
rm -f "$root/etc/apt/sources.list"
cp -a /etc/apt/sources.list.d/. "$root/etc/apt/sources.list.d/"
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/sources.list"
find "$root/etc/apt/sources.list.d" -type f ! -name '*.list' ! -name '*.sources' -delete
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in_root /proc -t proc proc
mount_in_root /sys -t sysfs sysfs
mount_in_root /dev --bind /dev
# What is mounted under the root's /dev (and its unmounting) stays there:
# the host's /dev may be a shared mount.
mount --make-rslave "$root/dev"
mount_in_root /dev/pts --bind /dev/pts
mount_in_root /dev/shm -t tmpfs tmpfs
mount_in_root /tmp -t tmpfs tmpfs

# The root runs on FRESH_CPUS processors (default: the first 6 this process
# may use), as a 6-processor machine would, leaving the rest to others.
cpus=${FRESH_CPUS:-$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done | head -n 6 |
  paste -sd, -)}

commit=$(git -C "$top" rev-parse HEAD)
echo "== git clone of $commit into $root/root/quillbox"
git clone -q --no-checkout "$top" "$root/root/quillbox"
git -C "$root/root/quillbox" checkout -q --detach "$commit"

# Runs one command in the root as root, in the clone, with a clean
# environment (no DISPLAY: the tests start their own Xvfb).
in_root() {  # in_root NAME COMMAND
  local name=$1 command=$2 status=0 started
  started=$(date +%s)
  echo "== $command"
  taskset -c "$cpus" chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/quillbox && $command" >"$logs/$name.log" 2>&1 || status=$?
  echo "$command: exit status $status ($(($(date +%s) - started)) s, log $logs/$name.log)"
  if [ "$status" -ne 0 ]; then
    echo "-- last lines of $logs/$name.log:"
    tail -n 40 "$logs/$name.log"
  fi
  return "$status"
}

overall=0
in_root make-install "apt-get update && apt-get install -y make" || exit 1
in_root demo "make demo" || overall=1
in_root test "make test" || overall=1
# The package as a user installs it: built, installed with apt (which brings
# its dependencies), and run from the installed paths: the version, and one
# report that must match the demo's.
in_root package "make package && apt-get install -y ./build/package/quillbox_*_amd64.deb &&
  test -x /usr/bin/comeback_report && test -x /usr/bin/schedule_report &&
  /usr/bin/quillbox --version &&
  /usr/bin/quillbox comeback -o /tmp/installed-comeback.csv examples/GL2025.txt &&
  cmp /tmp/installed-comeback.csv build/demo/comeback.csv" || overall=1
echo "-- Windows tests run under Wine:"
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: (win32_|e2e_)' "$logs/test.log" | sed 's/^ *//' ||
  echo "(none)"

if [ -n "${SCREENSHOTS:-}" ]; then
  in_root screenshots-win "tests/e2e/win32_screenshots.sh build-win" || overall=1
  in_root screenshots-linux "tests/qt/screenshots_linux.sh build" || overall=1
  mkdir -p "$fresh/docs"
  cp "$root/root/quillbox/docs/"*.png "$fresh/docs/"
  echo "screenshots copied to $fresh/docs"
fi
exit "$overall"
