/*
 * The standard log levels with their numeric values, a hash of value and name, and parse, which
 * accepts either a level's number or its name in any ASCII case.
 */
#include "logging/Level.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "util/Text.h"

namespace quorvel::logging {

// OFF and ALL take the extreme int32 values, so a handler at ALL passes every record.
const Level Level::OFF("OFF", std::numeric_limits<int32_t>::max());
const Level Level::SEVERE("SEVERE", 1000);
const Level Level::WARNING("WARNING", 900);
const Level Level::INFO("INFO", 800);
const Level Level::CONFIG("CONFIG", 700);
const Level Level::FINE("FINE", 500);
const Level Level::FINER("FINER", 400);
const Level Level::FINEST("FINEST", 300);
const Level Level::ALL("ALL", std::numeric_limits<int32_t>::min());

int32_t Level::hashCode() const {
    // Unsigned arithmetic wraps instead of overflowing: value 800 gives 37 × 837 = 30969 before
    // the name's hash is added.
    uint32_t h = 37u * (static_cast<uint32_t>(mValue) + 37u) + static_cast<uint32_t>(util::javaHash(mName));
    return static_cast<int32_t>(h);
}

const Level& Level::parse(const std::string& text) {
    static const Level* const kAll[] = {&OFF, &SEVERE, &WARNING, &INFO, &CONFIG, &FINE, &FINER, &FINEST, &ALL};
    // A decimal number may carry a sign, "+" included.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no leading "+", so it is skipped: "+800" parses to INFO. "+-5" and a lone
    // "+" are left as they are and fail as numbers.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // Only a text that is wholly a number counts as one; "800x" falls through to name matching.
    if (ec == std::errc() && end == last && first != last) {
        for (const Level* l : kAll) {
            if (l->intValue() == value) return *l;
        }
    }
    // "Warning" matches WARNING. A number that names no level, such as "801", matches no name
    // either and throws.
    std::string lower = util::toLowerAscii(text);
    for (const Level* l : kAll) {
        if (util::toLowerAscii(l->getName()) == lower) return *l;
    }
    throw std::invalid_argument("Could not parse string [" + lower + "] as Level.");
}

}  // namespace quorvel::logging
