# Writes the seed corpora and runs every fuzz target's seed runner over its own folder once.
# Called by CTest with GENERATOR, RUNNER_DIR, TARGETS, CORPUS, FIXTURES and DATA set.
file(REMOVE_RECURSE "${CORPUS}")
execute_process(COMMAND "${GENERATOR}" "${CORPUS}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the corpus generator failed: ${result}")
endif()

# The project fixtures of the second implementation and the reproducers of earlier faults
# (tests/data/fuzz-<target>-<name>) belong to the seeds as well.
file(GLOB fixture_projects "${FIXTURES}/projects/*.vyr" "${FIXTURES}/bad/*.vyr")
if(fixture_projects)
    file(COPY ${fixture_projects} DESTINATION "${CORPUS}/ProjectOpenFuzz")
else()
    message(STATUS "no project fixtures in ${FIXTURES}: the generated projects only")
endif()
file(GLOB reproducers "${DATA}/fuzz-*")
foreach(file IN LISTS reproducers)
    get_filename_component(name "${file}" NAME)
    string(REGEX REPLACE "^fuzz-([^-]+)-.*$" "\\1" target "${name}")
    file(COPY "${file}" DESTINATION "${CORPUS}/${target}")
endforeach()

foreach(target IN LISTS TARGETS)
    execute_process(COMMAND "${RUNNER_DIR}/${target}Seeds" "${CORPUS}/${target}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${target} failed on its seeds: ${result}")
    endif()
endforeach()
