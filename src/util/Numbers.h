#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::util {

// Strict, locale-independent number parsing for configuration and settings texts: no
// surrounding spaces, no trailing characters. Failures throw NumberFormatError.

// Decimal int with an optional leading minus sign.
int32_t parseInt(std::string_view text);
// Decimal 64-bit int with an optional leading minus sign.
int64_t parseLong(std::string_view text);
// Decimal floating point: optional sign, digits with an optional fraction, optional exponent.
double parseDouble(std::string_view text);

std::optional<int32_t> tryParseInt(std::string_view text);

}  // namespace quorvel::util
