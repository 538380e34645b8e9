#!/usr/bin/env bash
# A fresh machine on demand: builds Dalmet on a minimal Debian bookworm that
# holds nothing but what it is said to need, so a package that a machine has
# only by chance (a recommends, an earlier run) shows up missing.
#
#   scripts/fresh-check.sh          the Debian package: only debian/control's
#                                   Build-Depends installed, dpkg-buildpackage
#                                   -us -uc -b with its tests, the .deb
#                                   installed and its programs started; then
#                                   install-deps, configure, build dalmet,
#                                   dalmet-cli and kx480sim, start two of them
#   scripts/fresh-check.sh --full   install-deps, then the whole ./test.sh
#
# It checks the committed HEAD of this checkout (uncommitted changes are not
# in it). The base system is kept as a tarball in $DALMET_CACHE (default
# ~/.cache/dalmet); the host's downloaded Debian packages and its compiler
# cache are shared into the chroot, so a repeat run fetches and compiles
# little. The chroot runs in mount and PID namespaces of its own: its mounts
# and its processes end with it, whatever way the check ends (Ctrl+C, a
# signal to this script alone, a failed step, even kill -9), and the chroot
# folder is removed on every exit.
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
case "${1:-}" in
  "") ;;
  --full) full=1 ;;
  -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "fresh-check.sh: unknown option '$1' (use --full or nothing)" >&2; exit 2 ;;
esac

if [ "$(id -u)" != 0 ]; then
  echo "fresh-check.sh needs root: it builds a Debian chroot and mounts /proc, /dev and the caches into it." >&2
  echo "Run it as: sudo scripts/fresh-check.sh${1:+ $1}" >&2
  exit 2
fi
for tool in mmdebstrap unshare chroot git; do
  command -v "$tool" >/dev/null || { echo "fresh-check.sh: $tool is missing; scripts/install-deps.sh installs it" >&2; exit 2; }
done

cache=${DALMET_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dalmet}
base="$cache/bookworm-minbase.tar"
archives=/var/cache/apt/archives
ccache_dir=$(ccache --get-config cache_dir 2>/dev/null || true)
mkdir -p "$cache"

started=$(date +%s)
say() { printf 'fresh-check: [%4ss] %s\n' "$(( $(date +%s) - started ))" "$*"; }

if [ ! -s "$base" ]; then
  say "making the base system (mmdebstrap --variant=minbase bookworm) into $base"
  # The host's own sources, so the chroot gets the same package versions
  # (and the compiler cache's entries fit).
  sources=/etc/apt/sources.list.d/debian.sources
  [ -f "$sources" ] || sources=/etc/apt/sources.list
  mmdebstrap --quiet --variant=minbase --format=tar \
    --aptopt='Acquire::Check-Valid-Until "false"' --aptopt='Acquire::Check-Date "false"' \
    bookworm "$base.part" "$sources"
  mv "$base.part" "$base"
fi

root=
child=
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  remove_root
  [ $status -eq 0 ] || say "FAILED (exit $status)"
  exit $status
}
remove_root() {
  [ -n "$root" ] || return 0
  # Ending unshare ends the namespaces' first process, and with it every
  # process and mount inside.
  if [ -n "$child" ] && kill -0 "$child" 2>/dev/null; then
    kill -TERM "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  child=
  # The mounts are in the namespace of the child below and gone with it; a
  # leftover here would mean that namespace is still alive, so never delete
  # through a mount: detach first.
  if grep -qF " $root/" /proc/self/mountinfo 2>/dev/null; then
    grep -F " $root/" /proc/self/mountinfo | awk '{print $5}' | sort -r | xargs -r -n1 umount -l || true
  fi
  rm -rf --one-file-system "$root"
  root=
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

commit=$(git rev-parse HEAD)
if ! git diff --quiet HEAD 2>/dev/null; then
  say "note: this checkout has uncommitted changes; they are not checked"
fi

# Runs the steps in /src, a clone of the commit, on a base system of its own.
in_fresh_chroot() { # steps
  local steps=$1
  root=$(mktemp -d /var/tmp/dalmet-fresh.XXXXXX)
  say "unpacking the base system into $root"
  tar -C "$root" -xf "$base"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  say "cloning ${commit:0:7} into the chroot"
  git clone -q --no-hardlinks "$PWD" "$root/src"
  git -C "$root/src" checkout -q --detach "$commit"
  mkdir -p "$root/ccache"
  say "running in the chroot: ${steps//$'\n'    /; }"
  # Private mount and PID namespaces: every mount and process below ends with
  # this child. In the background, so a signal reaches the trap at once.
  unshare --mount --pid --fork --kill-child --propagation private -- /bin/bash -euo pipefail -c '
    root=$1; archives=$2; ccache_dir=$3; steps=$4
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
    mount -t sysfs sys "$root/sys"
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    ccache_env=
    if [ -n "$ccache_dir" ]; then
      mkdir -p "$ccache_dir"
      mount --bind "$ccache_dir" "$root/ccache"
      ccache_env=CCACHE_DIR=/ccache
    fi
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
      TERM=dumb DEBIAN_FRONTEND=noninteractive $ccache_env \
      /bin/bash -euo pipefail -c "cd /src && $steps"
  ' fresh-check "$root" "$archives" "$ccache_dir" "$steps" &
  child=$!
  wait "$child"
  child=
  remove_root
}

if [ $full = 1 ]; then
  in_fresh_chroot './scripts/install-deps.sh && ./test.sh'
  say "PASSED: a fresh bookworm builds ${commit:0:7} and passes ./test.sh"
  exit 0
fi

# The package on its Build-Depends alone (the test-only ones too), which
# apt-get reads from debian/control. ccache is not one of them and the build
# does not need it: it comes after them only to share the host's compiler
# cache. Then the package installed, and its programs started.
in_fresh_chroot 'apt-get update -q
    apt-get build-dep -y -q --no-install-recommends ./
    apt-get install -y -q --no-install-recommends ccache
    dpkg-buildpackage -us -uc -b -j"$(nproc)" >/tmp/dpkg-buildpackage.log 2>&1 ||
      { grep -A 6 "^CMake Error" /tmp/dpkg-buildpackage.log || true; tail -n 60 /tmp/dpkg-buildpackage.log; exit 1; }
    echo "dpkg-buildpackage -us -uc -b: built and tested on the Build-Depends alone"
    apt-get install -y -q --no-install-recommends ../dalmet_*.deb
    dalmet-cli --version
    kx480sim --help >/dev/null && echo "kx480sim --help from the package: ok"'
say "the package builds and installs on its Build-Depends alone"

# On another fresh system, what scripts/install-deps.sh brings builds the
# programs (the way a developer starts).
in_fresh_chroot './scripts/install-deps.sh
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$(nproc)" --target dalmet dalmet-cli kx480sim
    build/dalmet-cli --version
    build/kx480sim --help >/dev/null && echo "kx480sim --help: ok"'
say "PASSED: a fresh bookworm builds ${commit:0:7}: the package from its Build-Depends, the programs from install-deps"
