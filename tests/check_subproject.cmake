# Configures tests/subproject (HOW, BUILD_SHARED_LIBS, TYPE passed on),
# builds it and runs its consumer.
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/subproject -B ${WORK_DIR} -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
    -DZUVA_SOURCE_DIR=${SOURCE_DIR} -DHOW=${HOW} -DBUILD_SHARED_LIBS=${SHARED} -DTYPE=${TYPE})
string(REGEX MATCH "zuva: [^\n]*" line "${last_output}")
message(STATUS "configured: ${line}")
run(${CMAKE_COMMAND} --build ${WORK_DIR})
run(${WORK_DIR}/consumer)
message(STATUS "consumer of the ${TYPE} through ${HOW}: ${last_output}")
