#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# short, bounded time. FUZZ_SECONDS sets the time per target (default 20).
# Seed inputs come from fuzz/corpus/<target>/ when that folder exists; new
# inputs found on the way stay in build-fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DDALMET_FUZZ=ON -DDALMET_TESTS=OFF -DDALMET_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_all

status=0
for target in build-fuzz/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "== $name (${seconds}s)"
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix="build-fuzz/$name-" "$corpus" "${seeds[@]}" 2>"build-fuzz/$name.log"; then
    echo "$name FAILED; see build-fuzz/$name.log"
    tail -n 40 "build-fuzz/$name.log"
    status=1
  else
    grep -E "^Done|stat::number_of_executed_units" "build-fuzz/$name.log" | tail -n 1 || true
  fi
done
exit $status
