/*
 * Converts between the program's UTF-8 strings and modified UTF-8. encode reads each UTF-8
 * character, splits those above U+FFFF into a surrogate pair, and writes each UTF-16 unit as one
 * to three bytes through putUnit. decode works in two passes: it first turns bytes into 16-bit
 * units, then joins surrogate pairs and writes UTF-8 through putUtf8.
 */
#include "tessara/util/ModifiedUtf8.h"

#include "util/Errors.h"

namespace quorvel::tessara::util {

namespace {

void putUnit(std::vector<uint8_t>& out, uint32_t u) {
    // 0 skips the one-byte branch and becomes C0 80, so the encoded text holds no zero byte.
    if (u >= 1 && u <= 0x7F) {
        out.push_back(uint8_t(u));
    } else if (u <= 0x7FF) {
        out.push_back(uint8_t(0xC0 | (u >> 6)));
        out.push_back(uint8_t(0x80 | (u & 0x3F)));
    } else {
        out.push_back(uint8_t(0xE0 | (u >> 12)));
        out.push_back(uint8_t(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(uint8_t(0x80 | (u & 0x3F)));
    }
}

void putUtf8(std::string& out, uint32_t cp) {
    if (cp <= 0x7F) {
        out.push_back(char(cp));
    } else if (cp <= 0x7FF) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp <= 0xFFFF) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::vector<uint8_t> ModifiedUtf8::encode(const std::string& s) {
    std::vector<uint8_t> out;
    out.reserve(s.size());
    size_t i = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    while (i < s.size()) {
        uint32_t c = p[i];
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else
            throw FormatError("invalid UTF-8 in string");
        // A sequence cut off by the end of the string is rejected.
        if (i + len > s.size()) throw FormatError("invalid UTF-8 in string");
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) throw FormatError("invalid UTF-8 in string");
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp > 0x10FFFF) throw FormatError("invalid UTF-8 in string");
        i += len;
        // For example, U+1F600 is 0xF600 after the subtraction and gives the units 0xD83D and
        // 0xDE00.
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            putUnit(out, 0xD800 + (cp >> 10));
            putUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            putUnit(out, cp);
        }
    }
    return out;
}

std::string ModifiedUtf8::decode(const uint8_t* p, size_t n) {
    std::vector<uint32_t> units;
    units.reserve(n);
    size_t i = 0;
    while (i < n) {
        uint32_t c = p[i];
        if (c < 0x80) {
            units.push_back(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            // A two-byte form needs its continuation byte to lie inside the input.
            if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80)
                throw FormatError("malformed input around byte " + std::to_string(i));
            units.push_back(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if ((c & 0xF0) == 0xE0) {
            if (i + 2 >= n || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
                throw FormatError("malformed input around byte " + std::to_string(i));
            units.push_back(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            // Four-byte leads end here, since the decoder accepts only one- to three-byte forms.
            throw FormatError("malformed input around byte " + std::to_string(i));
        }
    }
    std::string out;
    out.reserve(n);
    for (size_t k = 0; k < units.size(); ++k) {
        uint32_t u = units[k];
        // A high surrogate is joined only with a low surrogate that immediately follows it.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
            putUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[k + 1] - 0xDC00));
            ++k;
        } else {
            // A lone surrogate keeps its three-byte form so that it round-trips.
            putUtf8(out, u);
        }
    }
    return out;
}

}  // namespace quorvel::tessara::util
