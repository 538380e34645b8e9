#!/usr/bin/env bash
# Builds Dalmet if needed and starts it. With --demo, starts the simulated
# KX480 too and points Dalmet at it, so a live weight shows without hardware.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j"$jobs" --target dalmet dalmet-cli kx480sim

if [ "${1:-}" = "--demo" ]; then
  exec ./scripts/demo.sh
fi
exec ./build/dalmet "$@"
