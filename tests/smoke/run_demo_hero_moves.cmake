# The built program on the demo game without its greeting, headless, played by input scripts:
# the arrow keys held move the resting hero nowhere (a cell step starts only from the cell's
# origin, and a hero on the ground rests below it), and a drag with the left button throws it
# against the drag: dragged right it lands left of its start cell, dragged left it lands right of
# it. The map report's hero line tells where it ended. Arguments: PROGRAM, DEMO_TOOL, WORK.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${DEMO_TOOL} --no-greeting ${WORK}/demo RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "demo_game failed: ${made}")
endif()

# Runs the script NAME (its text in SCRIPT) for 160 passes; sets MAP, X, Y (the hero's cell) and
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
  if(NOT errors MATCHES "map report: map ([0-9]+), ")
    message(FATAL_ERROR "${name}: no map in the report:\n${errors}")
  endif()
  set(MAP ${CMAKE_MATCH_1} PARENT_SCOPE)
  if(NOT errors MATCHES "map report: hero: cell (-?[0-9]+) (-?[0-9]+), precise (-?[0-9]+) ")
    message(FATAL_ERROR "${name}: no hero in the report:\n${errors}")
  endif()
  set(X ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(Y ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(PRECISE_X ${CMAKE_MATCH_3} PARENT_SCOPE)
endfunction()

# The hero rests on the start cell (14, 35), cell x 14 at precise x 14336.
play(still "")
if(NOT MAP EQUAL 1 OR NOT X EQUAL 14 OR NOT Y EQUAL 35 OR NOT PRECISE_X EQUAL 14336)
  message(FATAL_ERROR "still: the hero stands on ${X} ${Y} of map ${MAP} at precise x ${PRECISE_X}, expected 14 35 of map 1 at 14336")
endif()

play(keys "frame 40 key down left\nframe 90 key up left\nframe 100 key down right\nframe 150 key up right\n")
if(NOT MAP EQUAL 1 OR NOT X EQUAL 14 OR NOT Y EQUAL 35 OR NOT PRECISE_X EQUAL 14336)
  message(FATAL_ERROR "keys: Left, then Right, held 50 frames each moved the resting hero to ${X} ${Y} of map ${MAP}, precise x ${PRECISE_X}; expected it still on 14 35 at 14336")
endif()

# Pulled right and down, the pointer throws the hero left and up; it lands left of its start, short
# of the door. Pulled left and down, it throws it right.
set(drag_start "frame 60 mouse move 320 120\nframe 61 mouse buttons 1\n")
play(drag_right "${drag_start}frame 63 mouse move 360 140\nframe 65 mouse move 400 160\nframe 67 mouse move 420 170\nframe 70 mouse buttons 0\n")
if(NOT MAP EQUAL 1 OR NOT X LESS 13)
  message(FATAL_ERROR "drag right: the hero ended on ${X} ${Y} of map ${MAP}, expected left of its start on map 1")
endif()
play(drag_left "${drag_start}frame 63 mouse move 280 140\nframe 65 mouse move 240 160\nframe 67 mouse move 220 170\nframe 70 mouse buttons 0\n")
if(NOT MAP EQUAL 1 OR NOT X GREATER 15)
  message(FATAL_ERROR "drag left: the hero ended on ${X} ${Y} of map ${MAP}, expected right of its start on map 1")
endif()
