# Runs the seed runner over inputs that misbehave on purpose (SeedRunnerCheck.cpp) between two
# that pass, and checks that the run fails naming the input and what it did. A leak is only seen
# in a sanitizer build (LEAKS).
# Called by CTest with RUNNER, WORK and LEAKS set.
# What the runner adds to "failed on <input>" for each kind of input.
set(inputs crash hang scratch)
set(why_crash "")
set(why_hang ": still running after 1 s")
set(why_scratch ": a scratch file was left behind")
set(why_leak ": memory leaked")
if(LEAKS)
    list(APPEND inputs leak)
endif()

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/fine/1" "fine")
execute_process(COMMAND "${RUNNER}" "${WORK}/fine" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "a passing input failed (${result}):\n${errors}")
endif()

foreach(input IN LISTS inputs)
    set(why "${why_${input}}")
    set(folder "${WORK}/${input}")
    file(WRITE "${folder}/1-passes" "fine")
    file(WRITE "${folder}/2-${input}" "${input}")
    file(WRITE "${folder}/3-passes" "fine")
    # A hang is ended by the runner's own limit of a second; this limit only guards the test.
    execute_process(COMMAND "${RUNNER}" -timeout=1 "${folder}" RESULT_VARIABLE result
                    ERROR_VARIABLE errors TIMEOUT 300)
    if(result EQUAL 0)
        message(FATAL_ERROR "the runner passed an input that does \"${input}\":\n${errors}")
    endif()
    string(FIND "${errors}" "failed on ${folder}/2-${input}${why}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the runner did not name ${folder}/2-${input}${why} (${result}):\n${errors}")
    endif()
endforeach()
