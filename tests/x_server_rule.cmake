cmake_minimum_required(VERSION 3.22)
# An end-to-end test whose X server cannot be had fails: a test skips only where Xvfb or a tool it
# needs is not installed outside CI, and CI, which installs them, fails even then. Every Xvfb*
# case of the test programs runs twice, with the tests' X server (TEST_XVFB,
# tests/support/x_server.h) swapped: once missing, in CI (CI=true), once a stand-in that ends at
# its start, outside CI. Each case must fail, saying why: its server missing where CI installs it,
# or the stand-in's words. Outside CI a case of the second run may skip for a tool not installed
# here instead; where this check itself runs in CI, such a skip fails it too.
# Arguments: PROGRAMS (<name>=<path> of each test program), WORK (a folder for the runs).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(stand_in ${WORK}/failing-xvfb)
file(WRITE ${stand_in} "#!/bin/sh\necho 'stand-in X server: no screen here' >&2\nexit 1\n")
file(CHMOD ${stand_in} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)

# name | CI | TEST_XVFB | words every case's failure says
set(cases
    "missing-in-ci|true|${WORK}/missing/Xvfb|is not installed, which CI installs"
    "failing-outside-ci|false|${stand_in}|stand-in X server: no screen here")
# CI as the tests read it (InContinuousIntegration, tests/support/child_process.h).
set(in_ci FALSE)
if(NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false" AND NOT "$ENV{CI}" STREQUAL "0")
  set(in_ci TRUE)
endif()
set(problems "")
set(tool_skips "")
set(ran 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 ci)
  list(GET parts 2 xvfb)
  list(GET parts 3 words)
  foreach(entry IN LISTS PROGRAMS)
    string(REGEX REPLACE "=.*$" "" program_name "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" program "${entry}")
    set(report ${WORK}/${name}-${program_name}.xml)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env CI=${ci} TEST_XVFB=${xvfb}
                            ${program} --gtest_filter=Xvfb* --gtest_brief=1 --gtest_output=xml:${report}
                    OUTPUT_FILE ${WORK}/${name}-${program_name}.txt ERROR_FILE ${WORK}/${name}-${program_name}.txt
                    RESULT_VARIABLE status)
    if(NOT EXISTS ${report})
      string(APPEND problems "${name}: ${program_name} wrote no report (status ${status}); "
                             "its output is in ${WORK}/${name}-${program_name}.txt\n")
      continue()
    endif()
    file(READ ${report} xml)
    # Each case from its <testcase to the next one.
    set(rest "${xml}")
    string(FIND "${rest}" "<testcase " at)
    while(at GREATER -1)
      string(SUBSTRING "${rest}" ${at} -1 rest)
      string(SUBSTRING "${rest}" 10 -1 tail)
      string(FIND "${tail}" "<testcase " next)
      if(next EQUAL -1)
        set(block "${rest}")
        set(at -1)
      else()
        math(EXPR at "${next} + 10")
        string(SUBSTRING "${rest}" 0 ${at} block)
      endif()
      string(REGEX MATCH "^<testcase name=\"[^\"]*\"" case_name "${block}")
      string(REGEX MATCH " classname=\"[^\"]*\"" suite "${block}")
      string(REGEX REPLACE "^<testcase name=\"([^\"]*)\"$" "\\1" case_name "${case_name}")
      string(REGEX REPLACE "^ classname=\"([^\"]*)\"$" "\\1" suite "${suite}")
      math(EXPR ran "${ran} + 1")
      if(block MATCHES "^<testcase [^>]* result=\"skipped\"")
        # The skip's reason is the last line of its message, as ASSERT_X_SERVER_RUNS words it.
        string(REGEX MATCH "<skipped message=\"[^\"]*&#x0A;([^\"&]* is not installed)\"" tool_missing "${block}")
        if(tool_missing AND ci STREQUAL "false" AND NOT in_ci)
          string(APPEND tool_skips "  ${program_name} ${suite}.${case_name}: ${CMAKE_MATCH_1}\n")
        elseif(tool_missing)
          string(APPEND problems "${name}: ${program_name} ${suite}.${case_name} skipped: ${CMAKE_MATCH_1}, "
                                 "which CI installs\n")
        else()
          string(APPEND problems "${name}: ${program_name} ${suite}.${case_name} skipped\n")
        endif()
      elseif(NOT block MATCHES "<failure ")
        string(APPEND problems "${name}: ${program_name} ${suite}.${case_name} passed without its X server\n")
      else()
        string(FIND "${block}" "${words}" said)
        if(said EQUAL -1)
          string(APPEND problems "${name}: ${program_name} ${suite}.${case_name} failed without saying "
                                 "\"${words}\"\n")
        endif()
      endif()
    endwhile()
  endforeach()
endforeach()
if(ran EQUAL 0)
  string(APPEND problems "no Xvfb* case ran in ${PROGRAMS}\n")
endif()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "an X server test that could not have its server did not fail (reports in ${WORK}):\n"
                      "${problems}")
endif()
if(tool_skips STREQUAL "")
  message(STATUS "each of the ${ran} runs of an X server test failed without its server, none skipped")
else()
  message(STATUS "each of the ${ran} runs of an X server test failed without its server, save these, "
                 "which skipped outside CI for a tool not installed here (in CI they fail):\n${tool_skips}")
endif()
