#include "util/Numbers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "util/Errors.h"

namespace quorvel::util {

namespace {

[[noreturn]] void fail(std::string_view text) {
    throw NumberFormatError("For input string: \"" + std::string(text) + "\"");
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename T>
std::optional<T> parseIntegral(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    if (i == text.size()) return std::nullopt;
    for (size_t k = i; k < text.size(); ++k) {
        if (!isDigit(text[k])) return std::nullopt;
    }
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Checks the shape [+-]?(d+(.d*)?|.d+)([eE][+-]?d+)? before handing the text to from_chars,
// which would otherwise also take "inf", "nan" and hexadecimal forms.
bool isDecimalFloat(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t intDigits = 0;
    while (i < t.size() && isDigit(t[i])) {
        ++i;
        ++intDigits;
    }
    size_t fracDigits = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && isDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

// For an unsigned decimal text of valid shape that does not fit a double: whether it is too small
// rather than too large, i.e. whether its first significant digit stands below the units place
// ("0.000...1", "1e-400") once the exponent is applied.
bool isTiny(std::string_view t) {
    size_t e = t.find_first_of("eE");
    std::string_view mantissa = t.substr(0, e);
    int64_t exponent = 0;
    if (e != std::string_view::npos) {
        size_t i = e + 1;
        bool negative = false;
        if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
        for (; i < t.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (t[i] - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    size_t dot = mantissa.find('.');
    if (dot == std::string_view::npos) dot = mantissa.size();
    size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return true;  // all zeros
    // Decimal place of the first significant digit: 0 for units, -1 for tenths, ...
    int64_t place =
        first < dot ? static_cast<int64_t>(dot - first) - 1 : static_cast<int64_t>(dot) - static_cast<int64_t>(first);
    return place + exponent < 0;
}

}  // namespace

int32_t parseInt(std::string_view text) {
    auto v = parseIntegral<int32_t>(text);
    if (!v) fail(text);
    return *v;
}

int64_t parseLong(std::string_view text) {
    auto v = parseIntegral<int64_t>(text);
    if (!v) fail(text);
    return *v;
}

std::optional<int32_t> tryParseInt(std::string_view text) { return parseIntegral<int32_t>(text); }

double parseDouble(std::string_view text) {
    if (!isDecimalFloat(text)) fail(text);
    std::string_view t = text;
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);  // from_chars takes no plus sign
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Out-of-range values saturate like the usual decimal conversion instead of failing.
    if (ec == std::errc::result_out_of_range) {
        bool negative = !t.empty() && t[0] == '-';
        if (isTiny(negative ? t.substr(1) : t)) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc() || ptr != t.data() + t.size()) fail(text);
    return value;
}

}  // namespace quorvel::util
