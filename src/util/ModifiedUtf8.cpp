/*
 * Converts names between in-memory UTF-8 and the data files' 16-bit-unit string form. encode reads
 * the UTF-8 leniently with next, splits each character above U+FFFF into a surrogate pair and
 * writes every unit with putUnit. encodedLength and cutToEncodedLength walk the text the same way
 * and count with unitsLength, so their totals match what encode writes. decode goes the other way
 * and is strict: it rejoins surrogate pairs into four-byte UTF-8 and keeps a lone surrogate as its
 * three-byte form.
 */
#include "util/ModifiedUtf8.h"

#include <cstdint>

#include "util/Errors.h"

namespace quorvel::util::modified_utf8 {

namespace {

struct CodePoint {
    uint32_t value;  // may be a lone surrogate (0xD800..0xDFFF) from the three-byte form
    size_t length;   // bytes taken from the UTF-8 text
};

constexpr uint32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Lenient UTF-8 reader: a byte that does not start a well-formed sequence counts as U+FFFD.
CodePoint next(std::string_view s, size_t i) {
    // Every branch checks `left` before reading at(1) and beyond, so at never reads past the end
    // of the text.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = at(0);
    const size_t left = s.size() - i;
    if (c < 0x80) return {c, 1};
    if ((c & 0xE0) == 0xC0 && left >= 2 && isContinuation(at(1))) {
        uint32_t v = ((c & 0x1Fu) << 6) | (at(1) & 0x3Fu);
        // The minimum-value tests reject overlong forms: C0 80 gives v = 0, falls through and
        // counts as one U+FFFD byte.
        if (v >= 0x80) return {v, 2};
    } else if ((c & 0xF0) == 0xE0 && left >= 3 && isContinuation(at(1)) && isContinuation(at(2))) {
        uint32_t v = ((c & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
        if (v >= 0x800) return {v, 3};
    } else if ((c & 0xF8) == 0xF0 && left >= 4 && isContinuation(at(1)) && isContinuation(at(2)) &&
               isContinuation(at(3))) {
        uint32_t v = ((c & 0x07u) << 18) | ((at(1) & 0x3Fu) << 12) | ((at(2) & 0x3Fu) << 6) | (at(3) & 0x3Fu);
        // The upper bound refuses F4 90 80 80, which would give 0x110000, past the last code
        // point.
        if (v >= 0x10000 && v <= 0x10FFFF) return {v, 4};
    }
    // Only one byte is consumed, so the next byte gets a fresh try; a stray continuation byte 0x80
    // costs one byte and yields one U+FFFD.
    return {kReplacement, 1};
}

// The byte count of cp in the file form, kept in step with encode: U+0000 takes 2 (C0 80), U+FFFD
// and other BMP values from U+0800 take 3, and a character above U+FFFF takes 6 (two three-byte
// surrogates).
size_t unitsLength(uint32_t cp) {
    if (cp == 0) return 2;
    if (cp < 0x80) return 1;
    if (cp < 0x800) return 2;
    if (cp < 0x10000) return 3;
    return 6;
}

// Writes one 16-bit unit as 1 to 3 bytes. Zero skips the one-byte branch and becomes 0xC0, 0x80.
void putUnit(std::string& out, uint32_t u) {
    if (u != 0 && u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

void putUtf8(std::string& out, uint32_t cp) {
    // This test comes first, so U+0000 is written here as a single zero byte, unlike in putUnit.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
        putUnit(out, cp);
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string encode(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        CodePoint cp = next(utf8, i);
        // Example: U+1F600 gives v = 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and the
        // low unit is 0xDC00 + 0x200 = 0xDE00, which turns 4 UTF-8 bytes into 6.
        if (cp.value >= 0x10000) {
            uint32_t v = cp.value - 0x10000;
            putUnit(out, 0xD800 + (v >> 10));
            putUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            putUnit(out, cp.value);
        }
        // The loop advances by the bytes consumed from the input, not by the bytes written.
        i += cp.length;
    }
    return out;
}

size_t encodedLength(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        CodePoint cp = next(utf8, i);
        n += unitsLength(cp.value);
        i += cp.length;
    }
    return n;
}

// Stops before the first character whose units would pass maxBytes, and returns the input bytes up
// to that point, malformed ones included. Example: "aé" with maxBytes 2 counts 'a' as 1, then 'é'
// would make 3, so the result is "a".
std::string cutToEncodedLength(std::string_view utf8, size_t maxBytes) {
    size_t n = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        CodePoint cp = next(utf8, i);
        if (n + unitsLength(cp.value) > maxBytes) break;
        n += unitsLength(cp.value);
        i += cp.length;
    }
    return std::string(utf8.substr(0, i));
}

std::string decode(std::string_view bytes) {
    // Reports the byte offset of the offending byte.
    const auto malformed = [](size_t at) { return IOError("malformed input around byte " + std::to_string(at)); };
    std::string out;
    out.reserve(bytes.size());
    uint32_t pendingHigh = 0;  // a high surrogate waiting for its low half
    const auto flushHigh = [&] {
        if (pendingHigh) putUnit(out, pendingHigh);
        pendingHigh = 0;
    };
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        uint32_t unit;
        if (c < 0x80) {
            unit = c;
            i += 1;
        } else if ((c >> 5) == 0x6) {
            if (i + 2 > bytes.size()) throw IOError("malformed input: partial character at end");
            if (!isContinuation(static_cast<unsigned char>(bytes[i + 1]))) throw malformed(i + 1);
            unit = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(bytes[i + 1]) & 0x3Fu);
            i += 2;
        } else if ((c >> 4) == 0xE) {
            if (i + 3 > bytes.size()) throw IOError("malformed input: partial character at end");
            if (!isContinuation(static_cast<unsigned char>(bytes[i + 1])) ||
                !isContinuation(static_cast<unsigned char>(bytes[i + 2])))
                throw malformed(i + 1);
            unit = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(bytes[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(bytes[i + 2]) & 0x3Fu);
            i += 3;
        } else {
            // Continuation bytes in lead position and four-byte leads (F0 and above) do not occur
            // in this form.
            throw malformed(i);
        }
        // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
        // as four UTF-8 bytes.
        if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh) {
            putUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh = 0;
            continue;
        }
        // Any other unit ends a waiting high surrogate, which is kept as its three-byte form
        // before this unit.
        flushHigh();
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            pendingHigh = unit;
        } else if (unit >= 0x800) {
            putUnit(out, unit);
        } else {
            putUtf8(out, unit);
        }
    }
    // A high surrogate at the very end of the input is kept too.
    flushHigh();
    return out;
}

}  // namespace quorvel::util::modified_utf8
