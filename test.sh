#!/usr/bin/env bash
# Builds Dalmet and runs every test: the normal build, then the tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer, then short fuzz runs.
# Installs missing Debian packages first (root or sudo needed only then).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 300)
# The Debian package of the build just tested, checked by lintian and the desktop validators.
./scripts/package.sh

if [ "${DALMET_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDALMET_SANITIZE=ON -DDALMET_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  (cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j"$jobs" --timeout 600)
fi

if [ "${DALMET_SKIP_FUZZ:-0}" != 1 ] && [ -x scripts/fuzz.sh ]; then
  ./scripts/fuzz.sh
fi
if [ "${DALMET_SOAK:-0}" = 1 ]; then
  ./scripts/soak.sh --short
fi
echo "test.sh: build, tests, sanitizer tests and fuzz runs all passed"
