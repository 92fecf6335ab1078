#pragma once
#include <cstdint>
#include <string>

namespace quorvel::test {

// The bytes of a high-score file, written out by hand so that a test states exactly what is on disk.
inline std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One record: the name's byte length, the name as given, the total and the level.
inline std::string record(const std::string& nameBytes, int32_t score, int32_t level) {
    return std::string{static_cast<char>(nameBytes.size() >> 8), static_cast<char>(nameBytes.size())} + nameBytes +
           be32(static_cast<uint32_t>(score)) + be32(static_cast<uint32_t>(level));
}

}  // namespace quorvel::test
