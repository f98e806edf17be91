# Configures the project where no package can be found (every search is
# rooted in an empty folder): by default the tests and benchmarks are
# skipped with a line saying so; asked for, the tests fail the configure.
file(REMOVE_RECURSE ${WORK_DIR})
set(hidden -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_FIND_ROOT_PATH=${WORK_DIR}/nothing
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY)

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/auto -G ${GENERATOR} ${hidden}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "without GoogleTest and Google Benchmark the configure failed:\n${out}\n${err}")
endif()
foreach(line "GoogleTest not found, the tests are skipped" "Google Benchmark not found, the benchmarks are skipped")
  if(NOT out MATCHES "-- zuva: ${line}")
    message(FATAL_ERROR "no line '${line}' in:\n${out}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/on -G ${GENERATOR} ${hidden}
    -DZUVA_BUILD_TESTS=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "Could NOT find GTest")
  message(FATAL_ERROR "-DZUVA_BUILD_TESTS=ON without GoogleTest did not fail on it:\n${out}\n${err}")
endif()
message(STATUS "skipped by default, and -DZUVA_BUILD_TESTS=ON fails: Could NOT find GTest")
