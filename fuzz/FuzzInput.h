#pragma once
// Shared by the fuzz targets: the input as a stream, and the rule that a reader may refuse a
// file only with one of the game's own errors (anything else escapes and fails the run).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tessara/drawable/TextureManager.h"
#include "util/Errors.h"

namespace quorvel::fuzz {

inline std::istringstream asStream(const uint8_t* data, size_t size) {
    return std::istringstream(std::string(reinterpret_cast<const char*>(data), size));
}

// The error that refused the last input: its kind ("FormatError") and message, both "" when the
// input was read.
struct Refusal {
    std::string kind;
    std::string message;
};
inline Refusal& lastRefusal() {
    static Refusal refusal;
    return refusal;
}

// Runs one read; refusals by the game's error kinds are the expected outcome of a damaged file.
template <class F>
void expectCleanRefusal(F&& read) {
    lastRefusal() = Refusal{};
    try {
        read();
    } catch (const quorvel::Error& e) {
        lastRefusal() = Refusal{e.kind(), e.what()};
    }
}

// Picture readers register what they read; nothing is uploaded, so dropping the names is enough.
inline void clearTextures() {
    for (const auto& name : quorvel::tessara::drawable::TextureManager::getNames())
        quorvel::tessara::drawable::TextureManager::removeTexture(name);
}

}  // namespace quorvel::fuzz
