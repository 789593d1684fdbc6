cmake_minimum_required(VERSION 3.22)
# Fails when a test program has a suite that the end-to-end filter takes out of the unit runs
# but that tests/CMakeLists.txt does not list among the end-to-end suites: it would run nowhere.
# Arguments: PROGRAMS (<name>=<path> of each test program), FILTER (the end-to-end filter) and
# LISTED (the end-to-end suites as <name>/<suite>).
foreach(entry IN LISTS PROGRAMS)
  string(REGEX REPLACE "=.*$" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" program "${entry}")
  execute_process(COMMAND ${program} --gtest_list_tests --gtest_filter=${FILTER}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed: ${status}")
  endif()
  string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\." suites "${listing}")
  foreach(suite IN LISTS suites)
    string(REGEX REPLACE "^\n?([A-Za-z0-9_/]+)\\.$" "\\1" suite "${suite}")
    if(NOT "${name}/${suite}" IN_LIST LISTED)
      message(FATAL_ERROR "${name}: the suite ${suite} is end-to-end by its name but not listed "
                          "in KELVARIN_END_TO_END_SUITES (tests/CMakeLists.txt)")
    endif()
  endforeach()
endforeach()
