# cmake -DSOURCE_DIR=<sources> -DSCRATCH=<folder to configure in> -DGENERATOR=<generator>
#       -P check_configure.cmake
# Configures SOURCE_DIR in an empty SCRATCH with -DTOLVAR_TESTS=OFF alone, then asks the build
# tool what building tolvar-editor would run, without running it: compiling the whole program a
# second time would take minutes, while the dry run already fails for a target that is missing
# or has an input nothing makes. Fails (message FATAL_ERROR) saying what went wrong.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH}" -G "${GENERATOR}"
                        -DTOLVAR_TESTS=OFF
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring with -DTOLVAR_TESTS=OFF failed (${rc}):\n${out}")
endif()

file(STRINGS "${SCRATCH}/CMakeCache.txt" bench REGEX "^TOLVAR_BENCH:BOOL=")
if(NOT bench STREQUAL "TOLVAR_BENCH:BOOL=OFF")
  message(FATAL_ERROR "the benchmarks did not follow the tests: ${bench}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${SCRATCH}" --target tolvar-editor -- -n
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the tree has no buildable tolvar-editor (${rc}):\n${out}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
