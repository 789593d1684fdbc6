# Libraries the program loads when first used (platform/shared_library) rather than links: it
# compiles against their headers and opens them at run time by the names the build finds here.

# The include folders and compile flags of each imported package, given to `target` and to what
# uses it, without linking the package.
function(kelvarin_compile_against target)
  foreach(package IN LISTS ARGN)
    target_include_directories(${target} SYSTEM PUBLIC $<TARGET_PROPERTY:${package},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(${target} PUBLIC $<TARGET_PROPERTY:${package},INTERFACE_COMPILE_OPTIONS>)
  endforeach()
endfunction()

# For each shared library in the list (lib<name>.so paths, as pkg-config's LINK_LIBRARIES give
# them), KELVARIN_SONAME_<NAME>="<its soname>" on `target`: the name the dynamic loader opens
# it by, the one a program linked to it would record.
function(kelvarin_soname_definitions target)
  foreach(path IN LISTS ARGN)
    get_filename_component(file ${path} NAME)
    if(NOT file MATCHES "^lib(.+)\\.so")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" name)
    string(TOUPPER "${name}" name)
    # The dynamic section as objdump shows it (this CMake's file(READ_ELF) gives no soname).
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path} OUTPUT_VARIABLE dump ERROR_VARIABLE error
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT dump MATCHES "SONAME[ \t]+([^ \t\r\n]+)")
      message(FATAL_ERROR "${path} shows no soname to load it by (${CMAKE_OBJDUMP} -p: ${error})")
    endif()
    set(soname ${CMAKE_MATCH_1})
    target_compile_definitions(${target} PRIVATE "KELVARIN_SONAME_${name}=\"${soname}\"")
  endforeach()
endfunction()
