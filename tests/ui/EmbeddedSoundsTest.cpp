#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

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
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(d[2 * i] | (d[2 * i + 1] << 8));
    return s;
}

SoundFile readEmbedded(int id) {
    auto location = util::ResourceArchive::findEmbedded(SoundManager::getPath(id));
    if (!location) throw std::runtime_error("not embedded: " + SoundManager::getPath(id));
    auto in = location->open();
    return SoundFile::read(*in);
}

// Share of the power below about 40 Hz (a second-order low-pass), where speakers give little or
// nothing back.
double subsonicShare(const std::vector<int16_t>& s, double rate) {
    const double w = 2.0 * 3.14159265358979 * 40.0 / rate;
    const double alpha = std::sin(w) / (2.0 * 0.7071);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 - c) / 2.0 / a0, b1 = (1.0 - c) / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, low = 0, all = 0;
    for (int16_t v : s) {
        const double x = v;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        low += y * y;
        all += x * x;
    }
    return all > 0 ? low / all : 0.0;
}

}  // namespace

// Every sound of the game is compiled in, decodes, has one format, is audible, and loops cleanly.
TEST(EmbeddedSounds, AllTwentyTwoDecodeAndLoopsJoinWithoutAClick) {
    for (int id = 0; id < SoundManager::NUM_SOUNDS; ++id) {
        const std::string& path = SoundManager::getPath(id);
        SCOPED_TRACE(path);
        ASSERT_TRUE(util::ResourceArchive::findEmbedded(path).has_value());
        SoundFile file = readEmbedded(id);
        EXPECT_EQ(file.getFormat(), AL_FORMAT_MONO16);
        EXPECT_EQ(file.getFrequency(), 22050);
        const std::vector<int16_t> s = samplesOf(file);
        const double seconds = static_cast<double>(s.size()) / 22050.0;
        double sum = 0.0;
        for (int16_t v : s) sum += static_cast<double>(v) * v;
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
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.back() - s.front()), std::max(600, p99));
    }
}

// Rumbles made from integrated noise wander far below hearing; left in, that wander takes most of
// the level, and after normalising the audible part of the sound comes out faint.
TEST(EmbeddedSounds, KeepTheirLevelWhereItCanBeHeard) {
    for (int id = 0; id < SoundManager::NUM_SOUNDS; ++id) {
        SoundFile file = readEmbedded(id);
        const double share = subsonicShare(samplesOf(file), file.getFrequency());
        std::printf("%-32s %5.1f%% below 40 Hz\n", SoundManager::getPath(id).c_str(), 100.0 * share);
        EXPECT_LT(share, 0.4) << SoundManager::getPath(id);
    }
}
