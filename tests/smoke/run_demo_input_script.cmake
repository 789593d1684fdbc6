# The built program on a fresh demo game, headless, played by an input script
# (KELVARIN_INPUT_SCRIPT): the right arrow held from pass 60 to pass 120 walks the hero a few
# cells right of its start (8, 35) on its row; a broken script stops the program at its start
# with the script's line and what is wrong, and a status other than 0.
# Arguments: PROGRAM, DEMO_TOOL, WORK.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${DEMO_TOOL} ${WORK}/demo RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "demo_game failed: ${made}")
endif()

file(WRITE ${WORK}/walk.txt "# walk right for a second\nframe 60 key down right\nframe 120 key up right\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env KELVARIN_END_AFTER_FRAMES=200 KELVARIN_VIDEO=headless
                        KELVARIN_AUDIO=null KELVARIN_NETWORK=refuse KELVARIN_REPORT_MAP=1
                        KELVARIN_INPUT_SCRIPT=${WORK}/walk.txt ${PROGRAM}
                WORKING_DIRECTORY ${WORK}/demo RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "walk: exit status ${status}, expected 0\n${errors}")
endif()
if(NOT errors MATCHES "map report: hero: cell (-?[0-9]+) (-?[0-9]+),")
  message(FATAL_ERROR "walk: no hero in the report:\n${errors}")
endif()
if(NOT CMAKE_MATCH_2 EQUAL 35 OR CMAKE_MATCH_1 LESS 10 OR CMAKE_MATCH_1 GREATER 19)
  message(FATAL_ERROR "walk: the hero stands on cell ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}, expected cells 10-19 of row 35:\n${errors}")
endif()

file(WRITE ${WORK}/broken.txt "frame 60 key down right\nframe 61 key hold right\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env KELVARIN_END_AFTER_FRAMES=200 KELVARIN_VIDEO=headless
                        KELVARIN_AUDIO=null KELVARIN_NETWORK=refuse
                        KELVARIN_INPUT_SCRIPT=${WORK}/broken.txt ${PROGRAM}
                WORKING_DIRECTORY ${WORK}/demo RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "broken script: exit status 0, expected a failure\n${errors}")
endif()
string(FIND "${errors}" "input script ${WORK}/broken.txt: line 2: expected 'key down <key>' or 'key up <key>'" found)
if(found EQUAL -1)
  message(FATAL_ERROR "broken script: no message naming its line:\n${errors}")
endif()
