# Runs one fuzz target for a fixed time: a fresh corpus written by its seeder (when it has one),
# then libFuzzer for $FUZZ_SECONDS seconds (10 when unset). A crash, a leak, an input that takes
# over 20 seconds or eats memory fails the run, with the end of libFuzzer's report shown. The
# limit is for hangs: a legal image near the size cap takes several seconds to decode under the
# sanitizers on a busy machine, and must not fail the run.
# Arguments: TARGET, SEEDER (empty when there is none), WORK (the folder for corpus and findings).
set(seconds 10)
if(DEFINED ENV{FUZZ_SECONDS} AND "$ENV{FUZZ_SECONDS}" MATCHES "^[0-9]+$")
  set(seconds $ENV{FUZZ_SECONDS})
endif()
get_filename_component(name ${TARGET} NAME)
set(corpus ${WORK}/corpus/${name})
file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus})
if(SEEDER)
  execute_process(COMMAND ${SEEDER} ${corpus} RESULT_VARIABLE seeded OUTPUT_QUIET TIMEOUT 120)
  if(NOT seeded EQUAL 0)
    message(FATAL_ERROR "the seeder of ${name} failed: ${seeded}")
  endif()
endif()
set(log ${WORK}/${name}.log)
# The time limit of the whole run is the fuzzing time and a minute for the start and the end.
math(EXPR limit "${seconds} + 60")
execute_process(COMMAND ${TARGET} ${corpus} -max_total_time=${seconds} -timeout=20 -rss_limit_mb=2048
                        -print_final_stats=0 -artifact_prefix=${WORK}/${name}-
                RESULT_VARIABLE status ERROR_FILE ${log} OUTPUT_QUIET TIMEOUT ${limit})
if(NOT status EQUAL 0)
  file(STRINGS ${log} lines)
  list(LENGTH lines count)
  math(EXPR from "${count} - 60")
  if(from LESS 0)
    set(from 0)
  endif()
  list(SUBLIST lines ${from} -1 tail)
  list(JOIN tail "\n" tail)
  message(FATAL_ERROR "${tail}\nFAILED: ${name} (${status}); its findings are in ${WORK}")
endif()
