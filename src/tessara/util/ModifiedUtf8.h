#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::tessara::util {

// The string form of the data streams: UTF-16 code units as one to three bytes, U+0000 as
// C0 80, characters beyond U+FFFF as two three-byte surrogates. Strings in the program are UTF-8.
class ModifiedUtf8 {
public:
    // Throws FormatError for text that is not valid UTF-8.
    static std::vector<uint8_t> encode(const std::string& utf8);
    // Throws FormatError for a malformed sequence.
    static std::string decode(const uint8_t* data, size_t n);
};

}  // namespace quorvel::tessara::util
