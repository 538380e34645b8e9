# Sourced by test.sh and scripts/fuzz.sh: how the two build trees are
# configured, and how their tests run, written once.

DALMET_JOBS=$(nproc 2>/dev/null || echo 2)

# The build that is packaged and started by the tests that run the programs.
configure_main() { # build folder
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# One clang tree for the sanitizer tests and the libFuzzer targets: the logic
# carries the fuzzer's coverage instrumentation as well, which the tests do
# not mind, and the project is compiled once for both. -O1 keeps the
# fuzzer's pace up at little compile cost; line tables are all a sanitizer
# report needs for its file and line numbers.
configure_san() { # build folder
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" \
    -DCMAKE_CXX_COMPILER=clang++ -DDALMET_SANITIZE=ON -DDALMET_FUZZ=ON -DDALMET_BENCH=OFF >/dev/null
}

# Most tests wait on a line or a timer rather than compute, so more of them
# run at once than there are cores; each keeps its own time limit.
run_tests() { # build folder, time limit per test in seconds
  (cd "$1" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     ctest --output-on-failure -j"$(( DALMET_JOBS * 4 ))" --timeout "$2")
}
