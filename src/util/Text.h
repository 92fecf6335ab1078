#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::util {

// ASCII-only case folding: the game's texts and keys never depend on the locale.
std::string toLowerAscii(std::string_view s);
std::string toUpperAscii(std::string_view s);
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);
std::string trim(std::string_view s);

// The 31-multiplier string hash over the UTF-16 code units of a UTF-8 text
// (what hash tables keyed by names rely on for their stable ordering).
int32_t javaHash(std::string_view utf8);

}  // namespace quorvel::util
