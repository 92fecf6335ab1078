# Fails when the game binary, or any library it loads at start, needs libcurl, libssl or
# libcrypto: those are opened on the first score upload only.
execute_process(COMMAND ldd "${GAME}" OUTPUT_VARIABLE loaded ERROR_VARIABLE error RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${GAME} failed: ${error}")
endif()
if(NOT loaded MATCHES "libc\\.so")
  message(FATAL_ERROR "ldd ${GAME} listed no C library:\n${loaded}")
endif()
string(REGEX MATCHALL "(^|[\t /])lib(curl|ssl|crypto)\\.so[^\n]*" found "${loaded}")
if(found)
  message(FATAL_ERROR "The game loads TLS libraries at start:\n${found}")
endif()
message(STATUS "No TLS library among the game's start-up libraries")
