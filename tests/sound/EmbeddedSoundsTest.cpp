/*
 * Checks every sound SoundManager names: it must be in the embedded archive, decode through
 * SoundFile as mono 16-bit at 22050 Hz, last 0.05 to 30 s, and reach an RMS above 0.02 of full
 * scale. The title and intermission sounds must last at least 15 s. Looping sounds must also join
 * end to start without a larger jump than their own typical steps. A line per sound with its
 * length and level is printed.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/SoundManager.h"
#include "ui/sound/SoundFile.h"
#include "util/ResourceArchive.h"

using namespace quorvel;
using quorvel::ui::SoundManager;
using quorvel::ui::sound::SoundFile;

namespace {

std::vector<int16_t> samplesOf(const SoundFile& f) {
    const auto& d = f.getData();
    std::vector<int16_t> s(d.size() / 2);
    // Little-endian byte pairs, low byte first: bytes 0x34, 0x12 give 0x1234. A trailing odd byte
    // is dropped.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(d[2 * i] | (d[2 * i + 1] << 8));
    return s;
}

}  // namespace

// Every sound of the game is compiled in, decodes, has one format, is audible, and loops cleanly.
TEST(EmbeddedSounds, AllTwentyTwoDecodeAndLoopsJoinWithoutAClick) {
    for (int id = 0; id < SoundManager::NUM_SOUNDS; ++id) {
        const std::string& path = SoundManager::getPath(id);
        SCOPED_TRACE(path);
        auto location = util::ResourceArchive::findEmbedded(path);
        ASSERT_TRUE(location.has_value());
        auto in = location->open();
        SoundFile file = SoundFile::read(*in);
        EXPECT_EQ(file.getFormat(), AL_FORMAT_MONO16);
        EXPECT_EQ(file.getFrequency(), 22050);
        const std::vector<int16_t> s = samplesOf(file);
        const double seconds = static_cast<double>(s.size()) / 22050.0;
        double sum = 0.0;
        for (int16_t v : s) sum += static_cast<double>(v) * v;
        // Dividing by 32768 makes 1.0 full scale. The floor of 0.02 is about -34 dBFS.
        const double rms = std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
        std::printf("%-32s %6.2f s  rms %.3f (%.1f dBFS)\n", path.c_str(), seconds, rms, 20.0 * std::log10(rms));
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 30.0);
        EXPECT_GT(rms, 0.02);
        if (id == SoundManager::SOUND_TITLE || id == SoundManager::SOUND_INTERMISSION) {
            EXPECT_GE(seconds, 15.0);
        }
        if (!SoundManager::getLooping(id)) continue;
        // The jump from the last sample back to the first is no larger than the sound's own steps.
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        // Partially sorts so the element at the 99th-percentile index is in place; with 1000 steps
        // that is index 990. Loud outliers inside the sound then do not raise the allowed seam
        // jump, which is never below 600.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.back() - s.front()), std::max(600, p99));
    }
}
