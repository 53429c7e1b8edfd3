# Read by CTest after the discovered tests: labels each test with the folder it lives in (unit, scene,
# e2e, coop), as the test binary's --list-labels reports it, so `ctest -L coop` runs one kind.
execute_process(COMMAND "${VEXMOOR_TEST_BINARY}" --list-labels
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
    message(WARNING "${VEXMOOR_TEST_BINARY} --list-labels failed (${failed}): tests stay unlabelled")
    return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ([a-z0-9]+)$")
        set_tests_properties("${CMAKE_MATCH_1}" PROPERTIES LABELS "${CMAKE_MATCH_2}")
    endif()
endforeach()
