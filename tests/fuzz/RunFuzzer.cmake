# Runs one fuzz target as a test: FUZZER over RUNS inputs from the seeds in SEEDS, with a fixed seed, writing nothing
# but into WORK (cleared first). Inputs reach the readers' limits from the first (FuzzSupport.h), so each may take
# longer than a seed: a minute bounds the run whatever they cost.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -max_total_time=60 -seed=1 -timeout=20 -print_final_stats=1
                        -artifact_prefix=${WORK}/ ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} stopped with ${result}; the input is in ${WORK}")
endif()

# Each seed is read three times over, and the last reading gives back all it took (the first may fill what lasts
# for the run): memory one input keeps into the next grows with every input, and libFuzzer then runs each input
# a second time and scans the heap for a leak, so that a long run crawls.
file(GLOB seeds LIST_DIRECTORIES false ${SEEDS}/*)
execute_process(COMMAND ${FUZZER} -runs=3 -trace_malloc=1 ${seeds}
                OUTPUT_QUIET ERROR_VARIABLE trace RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  string(REGEX REPLACE "(MALLOC|FREE)\\[[0-9]+\\][^\n]*\n" "" said "${trace}")
  message(FATAL_ERROR "${FUZZER} stopped with ${result} reading its seeds again:\n${said}")
endif()
# Per seed its name, then a line of allocations and frees per reading.
string(REGEX MATCHALL "Running: [^\n]*|MallocFreeTracer: STOP [^\n]*" steps "${trace}")
if(NOT steps MATCHES "MallocFreeTracer")
  message(FATAL_ERROR "${FUZZER} gave no count of allocations reading its seeds")
endif()
list(APPEND steps "Running: ")
set(seed "")
set(last "")
foreach(step IN LISTS steps)
  if(step MATCHES "^Running: (.*)")
    set(next "${CMAKE_MATCH_1}")
    if(last MATCHES "DIFFERENT")
      message(FATAL_ERROR "${FUZZER} keeps memory of each input: ${seed}, read a third time: ${last}")
    endif()
    set(seed "${next}")
    set(last "")
  else()
    set(last ${step})
  endif()
endforeach()
