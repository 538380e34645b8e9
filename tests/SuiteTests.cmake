# Run after a test program is built: lists its tests and writes one CTest
# test per test suite (the program run with --gtest_filter=Suite.*).
# A process per suite rather than per test: starting a test program (Qt,
# the offscreen platform) costs more than most of its tests, and a suite's
# tests share nothing that a fresh process would reset (every program also
# passes whole). Called with -DTEST_PROGRAM, -DCTEST_FILE, -DTIMEOUT.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ${TEST_PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suite "")
set(enabled 0)
macro(add_suite)
  # A suite of disabled tests alone runs nothing: no test for it.
  if(suite AND enabled GREATER 0)
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT})\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    add_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(enabled 0)
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
    math(EXPR enabled "${enabled} + 1")
  endif()
endforeach()
add_suite()
file(WRITE "${CTEST_FILE}" "${script}")
