#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures. Not part of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
for b in build/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if command -v xvfb-run >/dev/null; then xvfb-run -a "$b"; else "$b"; fi
done
