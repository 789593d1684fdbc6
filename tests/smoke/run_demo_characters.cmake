# The built program on a fresh demo game, headless, with the map report on, ended after each of
# several pass counts: after 200 passes variable 2 is 1 and the lamp shows its second page; after
# 250, 270, 290 and 310 it is back on its first. In every run the walker stands in row 35 with
# its precise x inside cells 20 to 24, and the x differs between runs (it walks); the greeter
# has run once (variables 1, 5 and 6 are 1, 1 and 101: it counted, heard back from the common
# event it called and waited for the walker's jump) and erased itself (no page).
# Arguments: PROGRAM, DEMO_TOOL, WORK.
file(REMOVE_RECURSE ${WORK})
# The map alone: the greeting's windows would hold the main interpreter and the walker with it.
execute_process(COMMAND ${DEMO_TOOL} --no-greeting ${WORK} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "demo_game failed: ${made}")
endif()

# Event ids of the demo's field (tools/lib/demo_game_writer.h) and its cell size in precise units.
set(walker 0)
set(greeter 1)
set(lamp 2)
set(cell 1024)
math(EXPR lowest "20 * ${cell}")
math(EXPR highest "24 * ${cell}")
math(EXPR row "35 * ${cell}")

set(walker_xs "")
foreach(frames 200 250 270 290 310)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KELVARIN_END_AFTER_FRAMES=${frames} KELVARIN_VIDEO=headless
                          KELVARIN_AUDIO=null KELVARIN_NETWORK=refuse KELVARIN_REPORT_MAP=1 ${PROGRAM}
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${frames} passes: exit status ${status}, expected 0\n${errors}")
  endif()
  if(NOT errors MATCHES "map report: variables 0-6: (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+)\n")
    message(FATAL_ERROR "${frames} passes: no variables in the report:\n${errors}")
  endif()
  set(v1 ${CMAKE_MATCH_2})
  set(v2 ${CMAKE_MATCH_3})
  set(v5 ${CMAKE_MATCH_6})
  set(v6 ${CMAKE_MATCH_7})
  if(NOT v1 EQUAL 1 OR NOT v5 EQUAL 1 OR NOT v6 EQUAL 101)
    message(FATAL_ERROR "${frames} passes: variables 1, 5, 6 are ${v1}, ${v5}, ${v6}, expected 1, 1, 101:\n${errors}")
  endif()

  if(NOT errors MATCHES "map report: event ${greeter}: cell -?[0-9]+ -?[0-9]+, precise -?[0-9]+ -?[0-9]+, page (-?[0-9]+),")
    message(FATAL_ERROR "${frames} passes: no greeter in the report:\n${errors}")
  endif()
  if(NOT CMAKE_MATCH_1 EQUAL -1)
    message(FATAL_ERROR "${frames} passes: the greeter is on page ${CMAKE_MATCH_1}, expected none:\n${errors}")
  endif()

  if(NOT errors MATCHES "map report: event ${lamp}: cell -?[0-9]+ -?[0-9]+, precise -?[0-9]+ -?[0-9]+, page (-?[0-9]+),")
    message(FATAL_ERROR "${frames} passes: no lamp in the report:\n${errors}")
  endif()
  set(lampPage ${CMAKE_MATCH_1})
  if(frames EQUAL 200)
    if(NOT v2 EQUAL 1 OR NOT lampPage EQUAL 1)
      message(FATAL_ERROR "${frames} passes: variable 2 is ${v2} and the lamp on page ${lampPage}, expected 1 and 1:\n${errors}")
    endif()
  elseif(NOT lampPage EQUAL 0)
    message(FATAL_ERROR "${frames} passes: the lamp is on page ${lampPage}, expected 0:\n${errors}")
  endif()

  if(NOT errors MATCHES "map report: event ${walker}: cell (-?[0-9]+) (-?[0-9]+), precise (-?[0-9]+) (-?[0-9]+),")
    message(FATAL_ERROR "${frames} passes: no walker in the report:\n${errors}")
  endif()
  set(x ${CMAKE_MATCH_3})
  set(y ${CMAKE_MATCH_4})
  if(x LESS lowest OR x GREATER highest OR NOT y EQUAL row OR NOT CMAKE_MATCH_2 EQUAL 35)
    message(FATAL_ERROR "${frames} passes: the walker is at ${x} ${y}, outside cells 20-24 of row 35:\n${errors}")
  endif()
  list(APPEND walker_xs ${x})
endforeach()

list(REMOVE_DUPLICATES walker_xs)
list(LENGTH walker_xs values)
if(values LESS 2)
  message(FATAL_ERROR "the walker stood at precise x ${walker_xs} in every run: it does not walk")
endif()
