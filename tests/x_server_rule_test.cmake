cmake_minimum_required(VERSION 3.22)
# The X server rule's check itself (x_server_rule.cmake), on stand-ins of a test program made here:
# each writes its two Xvfb* cases' report as GoogleTest does and keeps to the rule as the tests do
# (tests/support/x_server.h), one case needing only the X server, the other a tool as well. The
# check runs on each outside CI and in CI, and must pass or fail as the rule says: a skip for a
# tool not installed here passes outside CI only. Run with
#   cmake -DCHECK=<x_server_rule.cmake> -DWORK=<scratch folder> -P x_server_rule_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The second case's tool: "missing" (a path with nothing there), "other" (it skips for another
# reason than a missing tool, as where the program is not built) or "passes" (it passes without
# its server).
set(program [=[#!/bin/sh
report=
for argument in "$@"; do
  case "$argument" in --gtest_output=xml:*) report="${argument#--gtest_output=xml:}" ;; esac
done
case "${CI:-}" in "" | false | 0) ci=no ;; *) ci=yes ;; esac
opening() {
  printf '    <testcase name="%s" file="stand_in_test.cpp" line="1" status="run" result="%s" time="0" ' "$name" "$1"
  printf 'timestamp="2026-12-15T18:15:38.977" classname="XvfbStandIn">\n'
}
skipped() {
  opening skipped
  printf '      <skipped message="stand_in_test.cpp:1&#x0A;%s"><![CDATA[stand_in_test.cpp:1\n%s]]></skipped>\n' "$1" "$1"
}
failed() {
  opening completed
  printf '      <failure message="stand_in_test.cpp:1&#x0A;Failed&#x0A;%s" type=""><![CDATA[stand_in_test.cpp:1\n' "$1"
  printf 'Failed\n%s]]></failure>\n' "$1"
}
# One case: its name, then what it needs beside Xvfb (a tool's path, or nothing).
testcase() {
  name="$1"
  case "$2" in
    other) skipped "the program is not built" ;;
    passes) opening completed ;;
    *)
      if [ ! -x "$TEST_XVFB" ]; then
        missing="Xvfb ($TEST_XVFB) is not installed"
      elif [ -n "$2" ] && [ ! -x "$2" ]; then
        missing="$2 is not installed"
      else
        missing=
      fi
      if [ -z "$missing" ]; then
        failed "the X server did not start: $("$TEST_XVFB" 2>&1)"
      elif [ "$ci" = no ]; then
        skipped "$missing"
      else
        failed "$missing, which CI installs"
      fi
      ;;
  esac
  printf '    </testcase>\n'
}
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="2" name="AllTests">\n'
  printf '  <testsuite name="XvfbStandIn" tests="2">\n'
  testcase NeedsTheServer ""
  testcase NeedsATool "@TOOL@"
  printf '  </testsuite>\n</testsuites>\n'
} >"$report"
]=])

# tool | CI where the check runs | whether it passes | what it says
set(missing_tool ${WORK}/not-installed/twm)
set(cases
    "${missing_tool}||passes|stand-in XvfbStandIn.NeedsATool: ${missing_tool} is not installed"
    "${missing_tool}|true|fails|stand-in XvfbStandIn.NeedsATool skipped: ${missing_tool} is not installed, which CI installs"
    "other||fails|failing-outside-ci: stand-in XvfbStandIn.NeedsATool skipped"
    "passes||fails|stand-in XvfbStandIn.NeedsATool passed without its X server")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 tool)
  list(GET parts 1 ci)
  list(GET parts 2 expected)
  list(GET parts 3 words)
  math(EXPR index "${index} + 1")
  string(REPLACE "@TOOL@" "${tool}" text "${program}")
  file(WRITE ${WORK}/stand-in-${index} "${text}")
  file(CHMOD ${WORK}/stand-in-${index} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  if(ci STREQUAL "")
    set(environment --unset=CI)
  else()
    set(environment CI=${ci})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment}
                          ${CMAKE_COMMAND} -DPROGRAMS=stand-in=${WORK}/stand-in-${index} -DWORK=${WORK}/check-${index}
                          -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(what "the check on stand-in ${index} (its second case: ${tool}), CI '${ci}'")
  if(expected STREQUAL "passes" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (status ${status}):\n${output}")
  elseif(expected STREQUAL "fails" AND status EQUAL 0)
    message(FATAL_ERROR "${what} passed:\n${output}")
  endif()
  # CMake wraps an error's lines at spaces.
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  string(FIND "${flat}" "${words}" said)
  if(said EQUAL -1)
    message(FATAL_ERROR "${what} did not say \"${words}\":\n${output}")
  endif()
endforeach()
