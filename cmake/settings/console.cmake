# The hidden console: the user setting that enables it and its three command words.
set(QUORVEL_CONSOLE_SETTING "letmebendit" CACHE STRING "settings.cfg key whose value 1 enables the console")
set(QUORVEL_CHEAT_LIVES "grabsomeapples" CACHE STRING "Console command: ten more lives")
set(QUORVEL_CHEAT_LEVEL "runuptheladder" CACHE STRING "Console command: jump to a level")
set(QUORVEL_CHEAT_BOT "spinrobotspin" CACHE STRING "Console command: the hero walks to an exit by itself")
foreach(_word QUORVEL_CONSOLE_SETTING QUORVEL_CHEAT_LIVES QUORVEL_CHEAT_LEVEL QUORVEL_CHEAT_BOT)
  if(NOT ${_word} MATCHES "^[a-z0-9]+$")
    message(FATAL_ERROR "${_word} must be lower-case letters and digits, got '${${_word}}'")
  endif()
endforeach()
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/include/app/ConsoleSettings.h" CONTENT
"// Generated from the console build settings.
#pragma once
namespace quorvel::app {
inline constexpr const char* kConsoleSetting = \"@QUORVEL_CONSOLE_SETTING@\";
inline constexpr const char* kCheatLivesWord = \"@QUORVEL_CHEAT_LIVES@\";
inline constexpr const char* kCheatLevelWord = \"@QUORVEL_CHEAT_LEVEL@\";
inline constexpr const char* kCheatBotWord = \"@QUORVEL_CHEAT_BOT@\";
}  // namespace quorvel::app
" @ONLY)
