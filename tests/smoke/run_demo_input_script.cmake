# The built program on a fresh demo game, headless, played by an input script
# (KELVARIN_INPUT_SCRIPT): X pressed twice reaches the demo's key-input event (variable 9 holds
# X's code 45, variable 10 counts 2) and the map report names the hero; a broken script stops
# the program at its start with the script's line and what is wrong, and a status other than 0.
# Arguments: PROGRAM, DEMO_TOOL, WORK.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${DEMO_TOOL} ${WORK}/demo RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "demo_game failed: ${made}")
endif()

file(WRITE ${WORK}/keys.txt "# X twice, by name and by code\nframe 60 key down x\nframe 66 key up x\nframe 80 key down 45\nframe 90 key up x\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env KELVARIN_END_AFTER_FRAMES=200 KELVARIN_VIDEO=headless
                        KELVARIN_AUDIO=null KELVARIN_NETWORK=refuse KELVARIN_REPORT_MAP=1
                        KELVARIN_INPUT_SCRIPT=${WORK}/keys.txt ${PROGRAM}
                WORKING_DIRECTORY ${WORK}/demo RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "keys: exit status ${status}, expected 0\n${errors}")
endif()
if(NOT errors MATCHES "map report: hero: cell -?[0-9]+ -?[0-9]+,")
  message(FATAL_ERROR "keys: no hero in the report:\n${errors}")
endif()
if(NOT errors MATCHES "map report: variables 7-10: -?[0-9]+ -?[0-9]+ 45 2\n")
  message(FATAL_ERROR "keys: the demo's key input did not read X twice:\n${errors}")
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
