#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-san/ (the tree of the
# sanitizer tests, see scripts/build-trees.sh) and runs each for a short,
# bounded time, as many at once as there are cores. FUZZ_SECONDS sets the
# time per target (default 20). Seed inputs come from fuzz/corpus/<target>/
# when that folder exists; new inputs found on the way stay in
# build-san/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-trees.sh
seconds=${FUZZ_SECONDS:-20}
tree=build-san

configure_san "$tree"
cmake --build "$tree" -j"$DALMET_JOBS" --target fuzz_all

fuzz_one() { # target program; its verdict goes to <tree>/<name>.verdict
  local target=$1 name corpus seeds=()
  name=$(basename "$target")
  corpus="$tree/corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  if ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix="$tree/$name-" "$corpus" "${seeds[@]}" 2>"$tree/$name.log"; then
    echo ok >"$tree/$name.verdict"
  else
    echo failed >"$tree/$name.verdict"
  fi
}

targets=()
for target in "$tree"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
running=0
for target in "${targets[@]}"; do
  echo "== $(basename "$target") (${seconds}s)"
  fuzz_one "$target" &
  running=$((running + 1))
  if [ $running -ge "$DALMET_JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  if [ "$(cat "$tree/$name.verdict" 2>/dev/null)" != ok ]; then
    echo "$name FAILED; see $tree/$name.log"
    tail -n 40 "$tree/$name.log"
    status=1
  else
    printf '%s: ' "$name"
    grep -E "^Done|stat::number_of_executed_units" "$tree/$name.log" | tail -n 1 || echo
  fi
done
exit $status
