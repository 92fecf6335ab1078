/*
 * Byte-wise ASCII case mapping, trimming and a string hash. The case functions pass bytes outside
 * A-Z and a-z through unchanged. javaHash decodes UTF-8 itself so that the hash runs over UTF-16
 * code units.
 */
#include "util/Text.h"

namespace quorvel::util {

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && toLowerAscii(a) == toLowerAscii(b);
}

std::string trim(std::string_view s) {
    // Every byte at or below a space, control bytes included, is cut from both ends; an all-blank
    // text gives an empty string.
    size_t b = 0;
    size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

int32_t javaHash(std::string_view utf8) {
    uint32_t h = 0;
    size_t i = 0;
    auto unit = [&h](uint32_t u) { h = 31u * h + u; };
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c >> 5) == 0x6 && i + 1 < utf8.size()) {
            cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < utf8.size()) {
            cp = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < utf8.size()) {
            cp = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) |
                 (utf8[i + 3] & 0x3Fu);
            len = 4;
        } else {
            // A stray continuation byte, or a sequence cut short by the end of the text, is hashed
            // as one unit of its own byte value.
            cp = c;
            len = 1;
        }
        // A code point above 16 bits is hashed as its surrogate pair: U+1F600 gives 0xF600 after
        // the subtraction, then 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800u + (cp >> 10));
            unit(0xDC00u + (cp & 0x3FFu));
        } else {
            unit(cp);
        }
        i += len;
    }
    return static_cast<int32_t>(h);
}

}  // namespace quorvel::util
