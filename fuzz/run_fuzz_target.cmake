# Runs one fuzz target for a fixed time: a fresh corpus written by its seeder (when it has one),
# then libFuzzer for $FUZZ_SECONDS seconds (10 when unset). A crash, a leak, an input that takes
# over 20 seconds or eats memory fails the run, with the end of libFuzzer's report shown.
#
# What one input may cost is bounded by the targets, not by this limit: the image targets pass
# over headers that declare more than a million pixels (fuzz/image_fuzz_support.h), the sound
# targets decode whole only sounds of up to 8 MB, and the movie target gives up on a frame after
# a second, so every input ends within seconds even on a loaded machine. The 20 seconds per
# input are for hangs. The limit of the whole run is what libFuzzer itself
# may take: it looks at the clock only between series of mutations (-mutate_depth runs of one
# corpus entry), so the last series may run past the fuzzing time, each of its inputs for up to
# the per-input limit before libFuzzer fails it; a minute more covers the start, the seed corpus
# and the leak check at the end on a busy machine.
# Arguments: TARGET, SEEDER (empty when there is none), WORK (the folder for corpus and findings).
set(seconds 10)
if(DEFINED ENV{FUZZ_SECONDS} AND "$ENV{FUZZ_SECONDS}" MATCHES "^[0-9]+$")
  set(seconds $ENV{FUZZ_SECONDS})
endif()
get_filename_component(name ${TARGET} NAME)
set(corpus ${WORK}/corpus/${name})
file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus})
# The seeder and the target make their files (a game, a file to read back) in a temporary folder
# of the run's own, removed here whatever way they end: libFuzzer ends a failed run with _Exit,
# and a target killed past its time limit removes nothing. Should ctest end this script itself,
# the target's next run removes what was left. A program that ends well removes what it made, as
# it must when a maintainer runs it by hand for hours: the run fails naming what it left.
set(temporary ${WORK}/temporary/${name})
file(REMOVE_RECURSE ${temporary})
file(MAKE_DIRECTORY ${temporary})
set(ENV{TMPDIR} ${temporary})
function(fail_on_leftovers program)
  file(GLOB left RELATIVE ${temporary} ${temporary}/*)
  if(left)
    file(REMOVE_RECURSE ${temporary})
    list(JOIN left ", " left)
    message(FATAL_ERROR "${program} ended well and left these in its temporary folder: ${left}")
  endif()
endfunction()
if(SEEDER)
  execute_process(COMMAND ${SEEDER} ${corpus} RESULT_VARIABLE seeded OUTPUT_QUIET TIMEOUT 120)
  if(NOT seeded EQUAL 0)
    file(REMOVE_RECURSE ${temporary})
    message(FATAL_ERROR "the seeder of ${name} failed: ${seeded}")
  endif()
  fail_on_leftovers("the seeder of ${name}")
endif()
set(log ${WORK}/${name}.log)
set(input_timeout 20)
set(mutate_depth 5)
math(EXPR limit "${seconds} + ${mutate_depth} * ${input_timeout} + 60")
execute_process(COMMAND ${TARGET} ${corpus} -max_total_time=${seconds} -timeout=${input_timeout}
                        -mutate_depth=${mutate_depth} -rss_limit_mb=2048
                        -print_final_stats=0 -artifact_prefix=${WORK}/${name}-
                RESULT_VARIABLE status ERROR_FILE ${log} OUTPUT_QUIET TIMEOUT ${limit})
if(status EQUAL 0)
  fail_on_leftovers(${name})
endif()
file(REMOVE_RECURSE ${temporary})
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
