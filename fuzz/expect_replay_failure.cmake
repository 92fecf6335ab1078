# Runs a replay program over one input that its name misdescribes and passes only when the replay
# fails and says why: cmake -DREPLAY=<program> -DINPUT=<file> -DEXPECT=<words> -P <this file>.
execute_process(COMMAND "${REPLAY}" "${INPUT}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
get_filename_component(name "${INPUT}" NAME)
if(rc EQUAL 0)
  message(FATAL_ERROR "The replay took ${name}:\n${out}${err}")
endif()
string(FIND "${out}" "FAILED: ${name} ${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The replay failed on ${name} without saying \"${EXPECT}\":\n${out}${err}")
endif()
