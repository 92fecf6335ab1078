#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::util {

// Names are kept in memory as UTF-8 and stored in the data files' string form: 16-bit
// code units, U+0000 as two bytes, characters above U+FFFF as two three-byte surrogates.
// A lone surrogate read from a file is kept as its three-byte form so that it survives
// a load and save unchanged; a malformed UTF-8 byte in memory is written as U+FFFD.
namespace modified_utf8 {

// The longest encoded string a 16-bit length field can describe.
inline constexpr size_t kMaxEncodedLength = 0xFFFF;

std::string encode(std::string_view utf8);
// Throws IOError for bytes that are not valid in this form.
std::string decode(std::string_view bytes);
size_t encodedLength(std::string_view utf8);
// The longest prefix of `utf8` whose encoded form fits `maxBytes`, ending on a character
// boundary (a character above U+FFFF is never split into halves).
std::string cutToEncodedLength(std::string_view utf8, size_t maxBytes);
// True when the text reads the same in UTF-8 and in this form: ASCII without U+0000, which both
// store byte for byte, so it needs neither encoding nor decoding.
inline bool isStoredAsItIs(std::string_view text) {
    bool plain = true;
    for (const char c : text) plain &= static_cast<unsigned char>(static_cast<unsigned char>(c) - 1) < 0x7F;
    return plain;
}

}  // namespace modified_utf8
}  // namespace quorvel::util
