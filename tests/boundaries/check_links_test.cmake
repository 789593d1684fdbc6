# The link check itself, on a small tree made here: a data-layer object that calls a function
# the game layer defines (declared locally, so no include crosses) must be named; the same call
# the other way round, and a call into the folder's own sub-folder, pass. Run with
#   cmake -DCHECK=<check_links> -DCXX=<compiler> -DNM=<nm> -DWORK=<scratch folder> -P check_links_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/allowed.txt"
     "engine/data -> media/media.h\nengine/data/interpreter -> engine/data\nengine/game -> engine/data media/media.h\n")
file(WRITE "${WORK}/media/media.h" "#pragma once\n")

function(compile source content)
  file(WRITE "${WORK}/src/${source}" "${content}")
  get_filename_component(dir "${WORK}/objects/${source}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND "${CXX}" -std=c++20 -c "${WORK}/src/${source}" -o "${WORK}/objects/${source}.o"
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source} does not compile:\n${error}")
  endif()
endfunction()

function(check expect_fail expected)
  execute_process(COMMAND "${CHECK}" "${WORK}/src" "${WORK}/allowed.txt" "${NM}" "${WORK}/objects"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect_fail AND (result EQUAL 0 OR NOT output MATCHES "${expected}"))
    message(FATAL_ERROR "the upward call went through (exit ${result}):\n${output}")
  elseif(NOT expect_fail AND NOT result EQUAL 0)
    message(FATAL_ERROR "a clean tree was refused (exit ${result}):\n${output}")
  endif()
endfunction()

compile(engine/data/store.cpp "int ReadStore() { return 1; }\nint StoreTwice() { return 2 * ReadStore(); }\n")
compile(engine/data/interpreter/core.cpp "int CoreValue() { return 3; }\n")
compile(engine/game/session.cpp "int ReadStore();\nint CoreValue();\nint SessionValue() { return ReadStore() + CoreValue(); }\n")
# The data layer may use its own sub-folder; the game may use the data layer.
compile(engine/data/user.cpp "int CoreValue();\nint UseCore() { return CoreValue(); }\n")
check(FALSE "")

compile(engine/data/upward.cpp "int SessionValue();\nint Upward() { return SessionValue(); }\n")
check(TRUE "engine/data/upward.cpp: needs SessionValue\\(\\), defined in engine/game/session.cpp: the call engine/data -> engine/game")
