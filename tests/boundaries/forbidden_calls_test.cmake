# Checks the header forced into media and engine code: ordinary uses of the standard library
# still compile under it, and each escape hatch to the machine is refused.
#   cmake -DCXX=<compiler> -DHEADER=<forbidden_calls.h> -DWORK=<scratch folder> -P forbidden_calls_test.cmake
file(MAKE_DIRECTORY ${WORK})

function(compile name code out_ok out_log)
  file(WRITE ${WORK}/${name}.cpp "${code}\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -include ${HEADER} ${WORK}/${name}.cpp
                  RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(rc EQUAL 0)
    set(${out_ok} TRUE PARENT_SCOPE)
  else()
    set(${out_ok} FALSE PARENT_SCOPE)
  endif()
  set(${out_log} "${log}" PARENT_SCOPE)
endfunction()

compile(allowed [=[
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <locale>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
struct Timer { int time_ = 0; int systemDb = 0; };
int Step(int timeMs) {
    std::mt19937 generator(42);
    std::uniform_int_distribution<int> digit(0, 9);
    const auto now = std::chrono::steady_clock::now();
    std::this_thread::yield();
    std::function<int(int)> next = [](int x) { return x + 1; };
    return next(timeMs) + digit(generator) + int(now.time_since_epoch().count() & 1);
}]=] ok log)
if(NOT ok)
  message(FATAL_ERROR "ordinary standard-library code does not compile under ${HEADER}:\n${log}")
endif()

# One call per entry; "|" stands for ";", which would split a CMake list.
set(refused
  "const char* Call() { return std::getenv(\"HOME\")| }"
  "const char* Call() { return getenv(\"HOME\")| }"
  "void* Call() { return std::fopen(\"a\", \"r\")| }"
  "long Call() { return std::time(nullptr)| }"
  "long Call() { return time(nullptr)| }"
  "int Call() { return std::system(\"true\")| }"
  "void Call() { std::exit(1)| }"
  "int Call() { return std::rand()| }"
  "void Call() { int time = 0| (void)time| }")
set(index 0)
foreach(code IN LISTS refused)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" code "${code}")
  compile(refused_${index} "#include <cstdlib>\n#include <cstdio>\n#include <ctime>\n${code}" ok log)
  if(ok OR NOT log MATCHES "poison")
    message(FATAL_ERROR "not refused as a poisoned call: ${code}\n${log}")
  endif()
endforeach()
message(STATUS "forbidden calls: ${index} escape hatches refused, ordinary code compiles")
