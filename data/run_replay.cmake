# cmake -DREPLAY=TOOL -DSCRIPT=FILE -DSTATE=FILE -P run_replay.cmake: runs a replay script in
# the current directory, its JSON kept in STATE rather than on the build's output.
execute_process(COMMAND "${REPLAY}" "${SCRIPT}" OUTPUT_FILE "${STATE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${REPLAY} ${SCRIPT} failed: ${status}")
endif()
