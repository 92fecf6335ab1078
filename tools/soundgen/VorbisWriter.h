#pragma once
#include <string>
#include <vector>

namespace soundgen {

// Encodes mono samples in [-1, 1] into one Ogg Vorbis stream in a file. Throws std::runtime_error.
void writeOggVorbis(const std::string& path, const std::vector<float>& samples, int rate, float quality);

}  // namespace soundgen
