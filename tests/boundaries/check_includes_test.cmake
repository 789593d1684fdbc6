# The boundaries check itself, on a small tree made here: each case is one engine file that
# crosses a boundary in its own way, and the check must name it. Run with
#   cmake -DCHECK=<check_includes> -DWORK=<scratch folder> -P check_includes_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/allowed.txt" "platform -> <system>\nmedia -> platform\nengine/data -> media/media.h\n")
file(WRITE "${WORK}/media/media.h" "#pragma once\n")
file(WRITE "${WORK}/platform/text/sjis_text.h" "#pragma once\n")

# name | file content | what the report must say
set(cases
  "angled_tree_include|#include <platform/text/sjis_text.h>\n|engine reaches platform/ only through"
  "comment_with_pattern|// the writers of data/*.dat\n#include \"platform/text/sjis_text.h\"\n|engine reaches platform/ only through"
  "string_with_pattern|auto k = \"/*\"\n#include <SDL2/SDL.h>\n|a system header outside platform/"
  "machine_header|#include <unistd.h>\n|a system header outside platform/"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 content)
  list(GET parts 2 expected)
  string(REPLACE "\\n" "\n" content "${content}")
  file(REMOVE_RECURSE "${WORK}/engine")
  file(WRITE "${WORK}/engine/data/${name}.cpp" "${content}")
  execute_process(COMMAND "${CHECK}" "${WORK}" "${WORK}/allowed.txt"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0 OR NOT output MATCHES "${name}.cpp:[0-9]+: .*${expected}")
    message(FATAL_ERROR "${name}: the check let it through (exit ${result}):\n${output}")
  endif()
endforeach()

# A clean file passes: a block comment that closes, then the one allowed include.
file(REMOVE_RECURSE "${WORK}/engine")
file(WRITE "${WORK}/engine/data/clean.cpp" "/* data/*.dat */\n#include \"media/media.h\"\n")
execute_process(COMMAND "${CHECK}" "${WORK}" "${WORK}/allowed.txt"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a clean tree was refused (exit ${result}):\n${output}")
endif()
