# Writes the seed corpora and runs every fuzz target's seed runner over its own folder once.
# Called by CTest with GENERATOR, RUNNER_DIR, TARGETS, CORPUS, FIXTURES and DATA set.

# The project fixtures of the second implementation and the reproducers of earlier faults
# (tests/data/fuzz-<target>-<name>) belong to the seeds as well.
# Without them the check would pass on the generated projects alone, so a missing folder fails it,
# before the generator reads the fixtures' device memories.
foreach(folder IN ITEMS projects bad)
    file(GLOB fixtures_${folder} "${FIXTURES}/${folder}/*.vyr")
    if(NOT fixtures_${folder})
        message(FATAL_ERROR "no project fixtures in ${FIXTURES}/${folder}")
    endif()
endforeach()

file(REMOVE_RECURSE "${CORPUS}")
execute_process(COMMAND "${GENERATOR}" "${CORPUS}" "${FIXTURES}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the corpus generator failed: ${result}")
endif()
file(COPY ${fixtures_projects} ${fixtures_bad} DESTINATION "${CORPUS}/ProjectOpenFuzz")
file(GLOB reproducers "${DATA}/fuzz-*")
foreach(file IN LISTS reproducers)
    get_filename_component(name "${file}" NAME)
    string(REGEX REPLACE "^fuzz-([^-]+)-.*$" "\\1" target "${name}")
    file(COPY "${file}" DESTINATION "${CORPUS}/${target}")
endforeach()

foreach(target IN LISTS TARGETS)
    # The runner names the input it was running when it failed (a crash, a leak, an input past
    # its time); the message passes that on.
    execute_process(COMMAND "${RUNNER_DIR}/${target}Seeds" "${CORPUS}/${target}"
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        string(REGEX MATCH "failed on [^\n]*" input "${errors}")
        if(NOT input)
            # The runner names every input before it runs it: the last name is the culprit.
            string(REGEX MATCHALL "running [^\n]*" inputs "${errors}")
            list(POP_BACK inputs input)
            string(REPLACE "running " "failed on " input "${input}")
        endif()
        string(REGEX REPLACE "running [^\n]*\n" "" errors "${errors}")
        message(FATAL_ERROR "${target} ${input} (${result})\n${errors}")
    endif()
endforeach()
