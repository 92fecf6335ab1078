#pragma once
#include <functional>
#include <string>
#include <vector>

namespace quorvel::test {

// What a test fixture stream holds.
struct VorbisFixture {
    int channels = 1;
    long rate = 22050;
    int frames = 10000;
    int serial = 1;
    // Sample value of a channel at a frame; a 440 Hz tone at half scale by default.
    std::function<float(int channel, int frame)> signal;
};

// One Ogg Vorbis stream; each of the three headers on a page of its own.
std::string encodeVorbis(const VorbisFixture& fixture);
// A 440 Hz tone of the given length.
std::string toneFile(int channels, long rate, int frames, int serial = 1);
// Byte offsets at which the stream's pages begin.
std::vector<size_t> pageOffsets(const std::string& ogg);
// One logical Ogg stream of the given packets, each page flushed after `fill` bytes at most.
std::string oggStream(const std::vector<std::string>& packets, int serial, long fill = 4096);
// A stream of that format whose audio is `packets` one-byte packets: each a long block with every
// channel unused, so each decodes to a block of silence.
std::string silentPacketsFile(int channels, long rate, size_t packets);
// Writes bytes to a file.
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace quorvel::test
