#!/usr/bin/env bash
# Builds Dalmet and runs every test:
#   1. build/      g++: every test; then the Debian package, built from
#                  source by dpkg-buildpackage in build-deb/ (its tests run
#                  again there), checked by lintian, hardening-check, the
#                  desktop validators and a second build that must give the
#                  same bytes (scripts/package.sh);
#   2. build-san/  clang with AddressSanitizer + UndefinedBehaviorSanitizer:
#                  every test again, then each libFuzzer target for a short,
#                  bounded time (the same tree builds both);
#   3. build-win/  the Windows syntax check of every product source
#                  (scripts/wincheck.sh).
# --quick runs step 1's build and tests only (no package, no sanitizers, no
# fuzzing); CI runs the whole run.
# Installs missing Debian packages first (root or sudo needed only then).
set -euo pipefail
cd "$(dirname "$0")"

quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "test.sh: unknown option '$1' (use --quick or nothing)" >&2; exit 2 ;;
esac

./scripts/install-deps.sh
. scripts/build-trees.sh

stage() { printf '\n== test.sh: %s (%ss so far)\n' "$1" "$SECONDS"; }

stage "build/: configure and build"
configure_main build
cmake --build build -j"$DALMET_JOBS"
# The sanitizer tree compiles while build/'s tests run: they mostly wait on
# a line or a timer, and the compiler runs at a lower priority than they do.
san_pid=
wait_san_build() {
  [ -n "$san_pid" ] || return 0
  if ! wait "$san_pid"; then
    san_pid=
    echo "test.sh: the build-san/ build failed:" >&2
    tail -n 60 build-san.log >&2
    return 1
  fi
  san_pid=
}
if [ $quick = 0 ] && [ "${DALMET_SKIP_SANITIZE:-0}" != 1 ]; then
  # A process group of its own, so a failed run stops the whole build.
  setsid bash -c '. scripts/build-trees.sh && configure_san build-san && nice -n 10 cmake --build build-san -j"$DALMET_JOBS"' \
    >build-san.log 2>&1 &
  san_pid=$!
  trap '[ -z "$san_pid" ] || kill -- "-$san_pid" 2>/dev/null || true' EXIT
fi

stage "build/: tests"
run_tests build 300

if [ $quick = 1 ]; then
  echo "test.sh --quick: build and tests passed in ${SECONDS}s (no package, sanitizers or fuzzing)"
  exit 0
fi

stage "build/: Debian package"
./scripts/package.sh

stage "build-win/: Windows syntax check"
./scripts/wincheck.sh

if [ "${DALMET_SKIP_SANITIZE:-0}" != 1 ]; then
  stage "build-san/: finishing the build (ASan/UBSan, fuzz targets)"
  wait_san_build
  stage "build-san/: tests under ASan/UBSan"
  run_tests build-san 600
fi

if [ "${DALMET_SKIP_FUZZ:-0}" != 1 ]; then
  stage "build-san/: fuzz runs"
  ./scripts/fuzz.sh
fi
if [ "${DALMET_SOAK:-0}" = 1 ]; then
  stage "soak"
  ./scripts/soak.sh --short
fi
echo "test.sh: build, tests, package, Windows check, sanitizer tests and fuzz runs all passed in ${SECONDS}s"
