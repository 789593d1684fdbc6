# The built program on a fresh demo game, headless, with the map report on: after FRAMES passes
# it ends with status 0 on the start map with its four events (the walker, the greeter, the lamp
# and the door); common event 0 has counted every
# map update into variable 0 (one a pass and one for the map change of the first pass), and
# common event 1 has counted into variable 4 the updates that began with variable 2 at 1 (it is
# refreshed a frame late, so within one). Arguments: PROGRAM, DEMO_TOOL, WORK, FRAMES, MODE
# (plain or archived).
file(REMOVE_RECURSE ${WORK})
# The map alone: the greeting's windows would hold the main interpreter.
set(demo_args --no-greeting ${WORK})
if(MODE STREQUAL "archived")
  set(demo_args --archive --no-greeting ${WORK})
endif()
execute_process(COMMAND ${DEMO_TOOL} ${demo_args} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "demo_game failed: ${made}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env KELVARIN_END_AFTER_FRAMES=${FRAMES} KELVARIN_VIDEO=headless
                        KELVARIN_AUDIO=null KELVARIN_NETWORK=refuse KELVARIN_REPORT_MAP=1 ${PROGRAM}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}, expected 0\n${errors}")
endif()
if(NOT errors MATCHES "map report: map 1, scroll -?[0-9]+ -?[0-9]+, 4 events\n")
  message(FATAL_ERROR "no report of map 1 with four events:\n${errors}")
endif()
if(NOT errors MATCHES "map report: variables 0-6: (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+)\n")
  message(FATAL_ERROR "no variables in the report:\n${errors}")
endif()
set(counted ${CMAKE_MATCH_1})
set(whileOn ${CMAKE_MATCH_5})
math(EXPR updates "${FRAMES} + 1")
if(NOT counted EQUAL updates)
  message(FATAL_ERROR "variable 0 is ${counted}, expected ${updates} map updates:\n${errors}")
endif()
# Updates that began with variable 2 = (variable 0 / 120) mod 2 at 1.
math(EXPR rest "${counted} % 240 - 120")
if(rest LESS 0)
  set(rest 0)
endif()
math(EXPR expected "${counted} / 240 * 120 + ${rest}")
math(EXPR difference "${whileOn} - ${expected}")
if(difference GREATER 1 OR difference LESS -1)
  message(FATAL_ERROR "variable 4 is ${whileOn}, expected ${expected} within one:\n${errors}")
endif()
