# The CTest fixture wine_environment: its set-up claims the build folder for the run and prepares
# the Wine prefix, one wineserver and a display before the first Wine test, its clean-up ends
# them after the last, also for a bare `ctest` or `ctest -R <suite>`
# (tests/support/test-environment). Included by the project and by the test of the fixture itself.
get_filename_component(VANTLE_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/support ABSOLUTE)
add_test(NAME wine_environment_setup
    COMMAND ${VANTLE_TEST_SUPPORT_DIR}/test-environment start ${CMAKE_BINARY_DIR})
add_test(NAME wine_environment_cleanup
    COMMAND ${VANTLE_TEST_SUPPORT_DIR}/test-environment stop ${CMAKE_BINARY_DIR})
set_tests_properties(wine_environment_setup PROPERTIES FIXTURES_SETUP wine_environment TIMEOUT 300)
set_tests_properties(wine_environment_cleanup PROPERTIES FIXTURES_CLEANUP wine_environment TIMEOUT 120)

# vantle_wine_test(<test>... [SHARES <resource>...]): the tests run under Wine, in the run's
# prefix. CTest runs tests side by side (ctest -j) but never two that share a resource: "display"
# for a test that shows windows, takes the focus or reads the screen; "program" for one that
# runs the program or changes its preferences and registry keys.
function(vantle_wine_test)
    cmake_parse_arguments(ARG "" "" "SHARES" ${ARGN})
    set_tests_properties(${ARG_UNPARSED_ARGUMENTS} PROPERTIES FIXTURES_REQUIRED wine_environment)
    if(ARG_SHARES)
        set_tests_properties(${ARG_UNPARSED_ARGUMENTS} PROPERTIES RESOURCE_LOCK "${ARG_SHARES}")
    endif()
endfunction()
