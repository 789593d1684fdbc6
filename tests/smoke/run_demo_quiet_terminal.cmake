# The built program on a fresh demo game, headless, with its own choice of sound device on a
# machine where ALSA finds no sound card: it ends with status 0 (its sound falls back to the null
# device) and nothing on its terminal comes from ALSA's library ("ALSA lib ..."). ALSA reads a
# configuration of the test's own whose default device is a card that exists nowhere, so the run
# is the same on a machine with a sound card and plays nothing there; SDL is held to its ALSA
# driver. Arguments: PROGRAM, DEMO_TOOL, WORK.
file(REMOVE_RECURSE ${WORK} ${WORK}-runtime)
file(MAKE_DIRECTORY ${WORK}-runtime)
execute_process(COMMAND ${DEMO_TOOL} ${WORK}/demo RESULT_VARIABLE made TIMEOUT 60)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "demo_game failed: ${made}")
endif()
file(WRITE ${WORK}/alsa.conf
     "pcm.!default { type hw card \"kelvarin-no-such-card\" }\nctl.!default { type hw card \"kelvarin-no-such-card\" }\n")
# Standard output and error go to one variable, in the order the program wrote them.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KELVARIN_AUDIO SDL_AUDIODRIVER=alsa
                        ALSA_CONFIG_PATH=${WORK}/alsa.conf KELVARIN_END_AFTER_FRAMES=120 KELVARIN_VIDEO=headless
                        KELVARIN_NETWORK=refuse XDG_RUNTIME_DIR=${WORK}-runtime ${PROGRAM}
                WORKING_DIRECTORY ${WORK}/demo RESULT_VARIABLE status OUTPUT_VARIABLE terminal
                ERROR_VARIABLE terminal TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}, expected 0\n${terminal}")
endif()
if(terminal MATCHES "ALSA lib")
  message(FATAL_ERROR "ALSA's library wrote on the program's terminal:\n${terminal}")
endif()
