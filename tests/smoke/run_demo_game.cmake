# The built program on a fresh demo game, headless, for a number of passes: checks the exit
# status and the settings file it leaves. Arguments: PROGRAM, DEMO_TOOL, WORK, FRAMES, MODE
# (plain, archived, corrupted, or saves: run twice, each run leaving a different save of slot 1)
# and EXPECT (the exit status).
file(REMOVE_RECURSE ${WORK} ${WORK}-runtime)
# A runtime folder of its own holds the one-copy lock, so the other tests that start the program
# at the same time never meet it.
file(MAKE_DIRECTORY ${WORK}-runtime)
set(demo_args ${WORK})
if(MODE STREQUAL "archived")
  set(demo_args --archive ${WORK})
endif()
if(MODE STREQUAL "saves")
  # The game as played saves only at its save point; the timed save stands in for a player.
  set(demo_args --timed-save ${WORK})
endif()
execute_process(COMMAND ${DEMO_TOOL} ${demo_args} RESULT_VARIABLE made TIMEOUT 60)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "demo_game failed: ${made}")
endif()
if(MODE STREQUAL "corrupted")
  # One byte of the system database's scrambled body changed: the file no longer checks out.
  set(db ${WORK}/Kelvarin/BasicData/SysDataBase.dat)
  file(READ ${db} hex HEX)
  string(SUBSTRING "${hex}" 0 80 head)
  string(SUBSTRING "${hex}" 82 -1 tail)
  string(SUBSTRING "${hex}" 80 2 byte)
  if(byte STREQUAL "00")
    set(byte "ff")
  else()
    set(byte "00")
  endif()
  set(hex "${head}${byte}${tail}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  file(REMOVE ${db})
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${db})
endif()
# A program that hangs is killed after two minutes (a sanitized start on a busy machine is
# slow) and fails the test.
execute_process(COMMAND ${CMAKE_COMMAND} -E env KELVARIN_END_AFTER_FRAMES=${FRAMES} KELVARIN_VIDEO=headless
                        KELVARIN_AUDIO=null KELVARIN_NETWORK=refuse XDG_RUNTIME_DIR=${WORK}-runtime ${PROGRAM}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status TIMEOUT 120)
if(MODE STREQUAL "saves")
  # The first run saved slot 1; the second loads it, counts on and saves a later count.
  set(save ${WORK}/Save/SaveData01.sav)
  if(NOT EXISTS ${save})
    message(FATAL_ERROR "the first run left no save (status ${status})")
  endif()
  file(SHA256 ${save} first)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env KELVARIN_END_AFTER_FRAMES=${FRAMES} KELVARIN_VIDEO=headless
                          KELVARIN_AUDIO=null KELVARIN_NETWORK=refuse XDG_RUNTIME_DIR=${WORK}-runtime ${PROGRAM}
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status TIMEOUT 120)
  file(SHA256 ${save} second)
  if(first STREQUAL second)
    message(FATAL_ERROR "the second run did not save again")
  endif()
  file(GLOB leftovers ${WORK}/Save/*.writing*)
  if(leftovers)
    message(FATAL_ERROR "temporary files left: ${leftovers}")
  endif()
endif()
if(NOT status EQUAL EXPECT)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT}")
endif()
file(READ ${WORK}/Kelvarin.ini settings)
if(EXPECT EQUAL 0 AND NOT settings MATCHES "^Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0$")
  message(FATAL_ERROR "settings file after the run: ${settings}")
endif()
