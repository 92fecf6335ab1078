# The key of the enciphered game configuration (QUORVEL_CIPHER_KEY, set at the top level) is
# compiled into the program as a string literal and keys the RC4 schedule: lower-case ASCII
# letters only, at least one.
if(NOT QUORVEL_CIPHER_KEY MATCHES "^[a-z]+$")
  message(FATAL_ERROR "QUORVEL_CIPHER_KEY must be lower-case ASCII letters, got '${QUORVEL_CIPHER_KEY}'")
endif()
