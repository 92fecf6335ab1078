# Score server: where finished games are uploaded, and the one certificate it may present.
# The certificate is public; the server's private key never belongs in this repository.
set(QUORVEL_SCORE_SERVER_HOST "scores.quorvel.example" CACHE STRING
  "Host name (optionally host:port) of the score server; scores are posted to https://<host>/highscore.php")
set(QUORVEL_SCORE_SERVER_CERT "${CMAKE_SOURCE_DIR}/cmake/settings/score-server.pem" CACHE FILEPATH
  "PEM file holding the certificate the score server must present (compiled into the program)")

if(NOT QUORVEL_SCORE_SERVER_HOST MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "QUORVEL_SCORE_SERVER_HOST must be a host name with an optional :port, got '${QUORVEL_SCORE_SERVER_HOST}'")
endif()
if(NOT EXISTS "${QUORVEL_SCORE_SERVER_CERT}")
  message(FATAL_ERROR "QUORVEL_SCORE_SERVER_CERT: no such file: ${QUORVEL_SCORE_SERVER_CERT}")
endif()
file(READ "${QUORVEL_SCORE_SERVER_CERT}" _quorvel_score_pem)
if(_quorvel_score_pem MATCHES "PRIVATE KEY")
  message(FATAL_ERROR "QUORVEL_SCORE_SERVER_CERT holds a private key; give the certificate alone")
endif()
if(NOT _quorvel_score_pem MATCHES "-----BEGIN CERTIFICATE-----")
  message(FATAL_ERROR "QUORVEL_SCORE_SERVER_CERT holds no PEM certificate: ${QUORVEL_SCORE_SERVER_CERT}")
endif()
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUORVEL_SCORE_SERVER_CERT}")
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/include/net/ScoreServerSettings.h" CONTENT
"// Generated from the score server build settings.
#pragma once
namespace quorvel::net {
inline constexpr const char* kScoreServerHost = \"@QUORVEL_SCORE_SERVER_HOST@\";
inline constexpr const char* kScoreServerPEM = R\"QVPEM(@_quorvel_score_pem@)QVPEM\";
}  // namespace quorvel::net
" @ONLY)
unset(_quorvel_score_pem)
