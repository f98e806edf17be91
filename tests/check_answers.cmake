# Runs bench/zuva_answers over the source tree into OUTPUT and fails when
# the digest of its output differs from the committed one: any change of
# any answer shows.  Arguments: ANSWERS (the program), SOURCE_DIR, LOOP
# (the loop kind that the analysis is held to), DIGEST (the committed
# file), OUTPUT, and optionally DECISIONS (refined: the refined decisions
# instead of the classic ones; auto: one "auto" analyser, with its
# candidates; classic_trained and refined_trained: the answers of the
# languages trained on text, and every language's on their texts).  A loop kind that the build or the
# processor lacks is reported as skipped.
foreach(var ANSWERS SOURCE_DIR LOOP DIGEST OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_answers.cmake: ${var} is not set")
  endif()
endforeach()

set(switches)
if(DEFINED DECISIONS AND DECISIONS MATCHES "^(refined|auto)$")
  set(switches --${DECISIONS})
elseif(DEFINED DECISIONS AND DECISIONS STREQUAL "classic_trained")
  set(switches --trained)
elseif(DEFINED DECISIONS AND DECISIONS STREQUAL "refined_trained")
  set(switches --refined --trained)
elseif(DEFINED DECISIONS AND NOT DECISIONS STREQUAL "classic")
  message(FATAL_ERROR "check_answers.cmake: DECISIONS is classic, refined or auto, not ${DECISIONS}")
endif()
if(NOT DEFINED DECISIONS)
  set(DECISIONS classic)
endif()

# zuva_answers' exit status for a loop kind that cannot run here.
set(NOT_RUNNABLE 3)

execute_process(
  COMMAND "${ANSWERS}" "${SOURCE_DIR}" "${LOOP}" ${switches}
  OUTPUT_FILE "${OUTPUT}"
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(rc EQUAL NOT_RUNNABLE)
  message(STATUS "skipped: ${err}")
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ANSWERS} failed (${rc}):\n${err}")
endif()

file(MD5 "${OUTPUT}" digest)
file(STRINGS "${DIGEST}" committed REGEX "^[0-9a-f]+$" LIMIT_COUNT 1)
if(NOT digest STREQUAL committed)
  message(FATAL_ERROR "the ${DECISIONS} answers with the ${LOOP} loops changed: their digest is ${digest}, "
                      "${DIGEST} says ${committed}.  Compare ${OUTPUT} with the output of the "
                      "previous version line by line; only where every changed answer is meant "
                      "(or the committed texts changed) write the new digest into ${DIGEST}")
endif()
message(STATUS "the ${DECISIONS} answers with the ${LOOP} loops are those of ${DIGEST}")
