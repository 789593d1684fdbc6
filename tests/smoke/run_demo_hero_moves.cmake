# The built program on the demo game without its greeting, headless, played by input scripts:
# an arrow key held walks the hero along its row, a tap of the other arrow steps it exactly one
# cell, and a drag with the left button launches it. The map report's hero line tells where it
# ended. Arguments: PROGRAM, DEMO_TOOL, WORK.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${DEMO_TOOL} --no-greeting ${WORK}/demo RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "demo_game failed: ${made}")
endif()

# Runs the script NAME (its text in SCRIPT) for 160 passes; sets X, Y (the hero's cell) and
# PRECISE_X from the report.
function(play name script)
  file(WRITE ${WORK}/${name}.txt "${script}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KELVARIN_END_AFTER_FRAMES=160 KELVARIN_VIDEO=headless
                          KELVARIN_AUDIO=null KELVARIN_NETWORK=refuse KELVARIN_REPORT_MAP=1
                          KELVARIN_INPUT_SCRIPT=${WORK}/${name}.txt ${PROGRAM}
                  WORKING_DIRECTORY ${WORK}/demo RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: exit status ${status}, expected 0\n${errors}")
  endif()
  if(NOT errors MATCHES "map report: hero: cell (-?[0-9]+) (-?[0-9]+), precise (-?[0-9]+) ")
    message(FATAL_ERROR "${name}: no hero in the report:\n${errors}")
  endif()
  set(X ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(Y ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(PRECISE_X ${CMAKE_MATCH_3} PARENT_SCOPE)
endfunction()

# The hero starts on (8, 35), cell x 8 at precise x 8192.
play(still "")
if(NOT X EQUAL 8 OR NOT Y EQUAL 35)
  message(FATAL_ERROR "still: the hero stands on ${X} ${Y}, expected 8 35")
endif()

play(right "frame 60 key down right\nframe 100 key up right\n")
if(X LESS 13 OR NOT Y EQUAL 35)
  message(FATAL_ERROR "right held 40 frames: the hero stands on ${X} ${Y}, expected at least 5 cells right on row 35")
endif()

play(left "frame 60 key down left\nframe 62 key up left\n")
if(NOT X EQUAL 7 OR NOT Y EQUAL 35)
  message(FATAL_ERROR "left tapped: the hero stands on ${X} ${Y}, expected 7 35 (one cell)")
endif()

# Pulling the pointer left and up launches the hero right and up; it lands further right.
play(drag "frame 60 mouse move 320 240\nframe 61 mouse buttons 1\nframe 63 mouse move 280 220\nframe 65 mouse move 240 200\nframe 67 mouse move 200 190\nframe 70 mouse buttons 0\n")
if(NOT PRECISE_X GREATER 8704)
  message(FATAL_ERROR "drag: the hero's precise x is ${PRECISE_X}, expected more than half a cell right of 8192")
endif()
