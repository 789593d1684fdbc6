# Gives each source of the program only the include paths its folder may use, read from the list
# of allowed includes that the boundaries test checks (tests/boundaries/allowed_includes.txt).
#
# For each folder (or module with its own line) a tree in the build directory holds symlinks to
# the folders and headers it may include, plus the headers those reach in turn (an allowed header
# may lean on one its includer may not name itself: the engine's system-services header on a
# platform text helper, say). A source file then sees that tree and nothing else of the source
# tree, so an include across a boundary fails to compile. An include that already crosses one
# when the build is configured gets its header linked and a warning, so the build still runs and
# the boundaries test names it.

set(KELVARIN_ALLOWED_INCLUDES ${CMAKE_SOURCE_DIR}/tests/boundaries/allowed_includes.txt)
set(KELVARIN_TREES_DIR ${CMAKE_BINARY_DIR}/include_trees)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KELVARIN_ALLOWED_INCLUDES})

# Reads the list into KELVARIN_ALLOW_<key> variables (key = folder or module, as a C identifier)
# and the keys into KELVARIN_ALLOW_KEYS.
function(kelvarin_read_allowed_includes)
  file(STRINGS ${KELVARIN_ALLOWED_INCLUDES} lines)
  set(keys)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(NOT line MATCHES "^[ \t]*([^ \t]+)[ \t]*->(.*)$")
      continue()
    endif()
    set(from ${CMAKE_MATCH_1})
    string(STRIP "${CMAKE_MATCH_2}" targets)
    separate_arguments(targets UNIX_COMMAND "${targets}")
    string(MAKE_C_IDENTIFIER "${from}" id)
    list(APPEND KELVARIN_ALLOW_${id} ${targets})
    set(KELVARIN_ALLOW_${id} ${KELVARIN_ALLOW_${id}} PARENT_SCOPE)
    list(APPEND keys ${from})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  set(KELVARIN_ALLOW_KEYS ${keys} PARENT_SCOPE)
endfunction()

# The folder a source path (relative to the source root) belongs to; all of platform/ is one.
function(kelvarin_folder_of path out)
  if(path MATCHES "^platform/")
    set(${out} platform PARENT_SCOPE)
  else()
    get_filename_component(dir ${path} DIRECTORY)
    set(${out} ${dir} PARENT_SCOPE)
  endif()
endfunction()

# The key of the list line that governs a source: its module's own line, else its folder's.
function(kelvarin_key_of path out)
  string(REGEX REPLACE "\\.[^./]*$" "" module ${path})
  if(module IN_LIST KELVARIN_ALLOW_KEYS)
    set(${out} ${module} PARENT_SCOPE)
  else()
    kelvarin_folder_of(${path} folder)
    set(${out} ${folder} PARENT_SCOPE)
  endif()
endfunction()

# The quoted includes of a file that name a file of the source tree (cached per file).
function(kelvarin_includes_of path out)
  string(MAKE_C_IDENTIFIER "${path}" id)
  get_property(known GLOBAL PROPERTY KELVARIN_INCLUDES_${id} SET)
  if(NOT known)
    file(STRINGS ${CMAKE_SOURCE_DIR}/${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    set(found)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
      if(EXISTS ${CMAKE_SOURCE_DIR}/${name} AND NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${name})
        list(APPEND found ${name})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY KELVARIN_INCLUDES_${id} "${found}")
  endif()
  get_property(result GLOBAL PROPERTY KELVARIN_INCLUDES_${id})
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# True when path lies in one of the linked folders or is one of the linked headers.
function(kelvarin_is_linked path folders files out)
  set(result FALSE)
  if(path IN_LIST files)
    set(result TRUE)
  endif()
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/")
      set(result TRUE)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Makes the tree for one key (a folder, or a module inside folder with a line of its own) and
# returns its path. Includes across the list from the key's own files are tolerated with a warning.
function(kelvarin_include_tree key folder out)
  string(MAKE_C_IDENTIFIER "${key}" id)
  string(MAKE_C_IDENTIFIER "${folder}" folder_id)
  set(tree ${KELVARIN_TREES_DIR}/${id})
  set(${out} ${tree} PARENT_SCOPE)
  get_property(done GLOBAL PROPERTY KELVARIN_TREE_DONE_${id})
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY KELVARIN_TREE_DONE_${id} TRUE)

  # Folders that exist become whole-folder links, headers file links; a folder inside another
  # linked folder is already there.
  set(wanted ${folder} ${KELVARIN_ALLOW_${folder_id}} ${KELVARIN_ALLOW_${id}})
  list(REMOVE_DUPLICATES wanted)
  list(SORT wanted)
  set(folders)
  set(files)
  foreach(target IN LISTS wanted)
    kelvarin_is_linked(${target} "${folders}" "" covered)
    if(target MATCHES "^<" OR covered)
      continue()
    elseif(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${target})
      list(APPEND folders ${target})
    elseif(EXISTS ${CMAKE_SOURCE_DIR}/${target})
      list(APPEND files ${target})
    endif()
  endforeach()

  # Everything the linked headers and this key's own files reach, followed to the end.
  set(queue ${files})
  foreach(linked IN LISTS folders)
    file(GLOB_RECURSE found RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${linked}/*.h)
    list(APPEND queue ${found})
  endforeach()
  file(GLOB_RECURSE found RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND queue ${found})
  set(seen)
  set(reached)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    kelvarin_key_of(${current} current_key)
    kelvarin_includes_of(${current} includes)
    foreach(name IN LISTS includes)
      kelvarin_is_linked(${name} "${folders}" "${files};${reached}" linked)
      if(NOT linked)
        list(APPEND reached ${name})
        if(current_key STREQUAL key)
          message(WARNING "${current} includes \"${name}\", which ${key} may not include "
                          "(tests/boundaries/allowed_includes.txt); the boundaries test fails on it")
        endif()
      endif()
      list(APPEND queue ${name})
    endforeach()
  endwhile()

  file(REMOVE_RECURSE ${tree})
  foreach(linked IN LISTS folders files reached)
    get_filename_component(parent ${tree}/${linked} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${linked} ${tree}/${linked} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${tree})
endfunction()

# Gives each source its tree. Every media and engine source also gets cmake/forbidden_calls.h
# forced in, so the C library's escape hatches do not compile there; modules with a line of their
# own (the engine's system-services module) are doors to the machine like platform/ and go free.
function(kelvarin_use_include_trees)
  set(keys)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${source})
    kelvarin_key_of(${path} key)
    kelvarin_folder_of(${path} folder)
    string(MAKE_C_IDENTIFIER "${key}" id)
    set(folder_of_${id} ${folder})
    list(APPEND sources_of_${id} ${source})
    list(APPEND keys ${key})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  foreach(key IN LISTS keys)
    string(MAKE_C_IDENTIFIER "${key}" id)
    kelvarin_include_tree(${key} ${folder_of_${id}} tree)
    set_property(SOURCE ${sources_of_${id}} PROPERTY INCLUDE_DIRECTORIES ${tree})
    if(key STREQUAL folder_of_${id} AND key MATCHES "^(media|engine)(/|$)")
      set_property(SOURCE ${sources_of_${id}} APPEND PROPERTY COMPILE_OPTIONS
                   -include ${CMAKE_SOURCE_DIR}/cmake/forbidden_calls.h)
    endif()
  endforeach()
endfunction()

kelvarin_read_allowed_includes()

# An edit to any header may change what a tree must hold, so it configures the build again.
file(GLOB_RECURSE kelvarin_all_headers CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/media/*.h
     ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/app/*.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kelvarin_all_headers})
