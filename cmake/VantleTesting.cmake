# Test executables: one per subsystem, run under Wine by one CTest test or by several (shards).
# GoogleTest comes from Debian's sources and is built with the cross compiler.
set(VANTLE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${VANTLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(vantle_test_main STATIC
    ${PROJECT_SOURCE_DIR}/tests/support/SourceTree.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
)
target_compile_definitions(vantle_test_main PRIVATE VANTLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(vantle_test_main PUBLIC GTest::gtest base ole32)
target_include_directories(vantle_test_main PUBLIC ${PROJECT_SOURCE_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/VantleTestEnvironment.cmake)

# vantle_add_test_suite(<name> [SHARDS <count>] [ALONE <case>...] [SHARES <resource>...]
#                       SOURCES <files...> LIBS <targets...>)
# One test executable. Its cases run as SHARDS CTest tests (GoogleTest's sharding: each takes
# every count-th case, whatever file holds it), so that no test runs long and CTest can run them
# side by side. ALONE: cases (GoogleTest's full names) long enough to fill a shard by themselves;
# each runs as a CTest test of its own, <name>_<case>, and the shards leave them out. SHARES: see
# vantle_wine_test. Each test has a temporary folder of its own (tests/support/TestMain.cpp), so
# tests that count what is left there are not misled by others.
function(vantle_add_test_suite name)
    cmake_parse_arguments(ARG "" "SHARDS" "ALONE;SHARES;SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vantle_test_main ${ARG_LIBS})
    vantle_precompile_headers(${name} <windows.h> <gtest/gtest.h>)
    set(others)
    if(ARG_ALONE)
        list(JOIN ARG_ALONE ":" alone)
        set(others "GTEST_FILTER=-${alone};")
    endif()
    if(NOT ARG_SHARDS OR ARG_SHARDS EQUAL 1)
        add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${others}VANTLE_TEST_TEMP=${name}")
        set(tests ${name})
    else()
        set(tests)
        foreach(index RANGE 1 ${ARG_SHARDS})
            set(test ${name}_shard_${index})
            add_test(NAME ${test} COMMAND ${name} --gtest_color=no)
            math(EXPR shard "${index} - 1")
            set_tests_properties(${test} PROPERTIES ENVIRONMENT
                "${others}GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};VANTLE_TEST_TEMP=${test}")
            list(APPEND tests ${test})
        endforeach()
    endif()
    set(index 0)
    foreach(case ${ARG_ALONE})
        math(EXPR index "${index} + 1")
        string(MAKE_C_IDENTIFIER "${case}" identifier)
        set(test ${name}_${identifier})
        add_test(NAME ${test} COMMAND ${name} --gtest_color=no --gtest_filter=${case})
        # A temporary folder named as short as a shard's: some cases make paths close to the
        # longest the system takes.
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "VANTLE_TEST_TEMP=${name}_alone_${index}")
        list(APPEND tests ${test})
    endforeach()
    set_tests_properties(${tests} PROPERTIES TIMEOUT 900)
    vantle_wine_test(${tests} SHARES ${ARG_SHARES})
endfunction()
