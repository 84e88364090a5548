# Runs one fuzz target as a test: FUZZER over RUNS inputs from the seeds in SEEDS, with a fixed seed,
# writing nothing but into WORK (cleared first).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -timeout=20 -print_final_stats=1
                        -artifact_prefix=${WORK}/ ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} stopped with ${result}; the input is in ${WORK}")
endif()
