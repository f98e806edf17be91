# Configures the project where pkg-config finds no module, so that neither
# peer of the benchmark is found: the configure line that names them says
# so in words, with no empty value ("uchardet , ICU").
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/no-modules)
set(ENV{PKG_CONFIG_LIBDIR} ${WORK_DIR}/no-modules)
set(ENV{PKG_CONFIG_PATH} "")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the configure failed:\n${out}\n${err}")
endif()
if(out MATCHES "Google Benchmark not found")
  message(STATUS "Google Benchmark not found: no benchmarks, no peers to name")
  return()
endif()
if(NOT out MATCHES "-- Benchmark peers: uchardet not found, ICU not found\n")
  string(REGEX MATCH "-- Benchmark peers:[^\n]*" line "${out}")
  message(FATAL_ERROR "the peers' line is '${line}', not 'Benchmark peers: uchardet not found, ICU not found'")
endif()
message(STATUS "Benchmark peers: uchardet not found, ICU not found")
