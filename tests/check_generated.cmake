# Reruns a generator into OUTPUT and fails when the result differs from
# the COMMITTED file.  Arguments: PYTHON, GENERATOR, COMMITTED, OUTPUT.
foreach(var PYTHON GENERATOR COMMITTED OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_generated.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(REMOVE "${OUTPUT}")
execute_process(
  COMMAND "${PYTHON}" "${GENERATOR}" --output "${OUTPUT}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${rc}):\n${out}${err}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT}" "${COMMITTED}"
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes now (see ${OUTPUT}); "
                      "rerun the generator and commit its output")
endif()
message(STATUS "${COMMITTED} matches its generator")
