// Runs in a child process each: OpenAL reads its configuration once per process, and these tests
// need a configuration of their own (the wave writer, or no usable driver at all).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "platform/Alert.h"
#include "support/OggFixtures.h"
#include "support/TempDir.h"
#include "ui/SoundManager.h"
#include "ui/sound/SoundPool.h"

using namespace quorvel;

namespace {

// _exit skips stdio flushing and exit handlers, so stderr is flushed by hand; EXPECT_EXIT matches
// the message text on stderr and the exit code 0 or 1.
[[noreturn]] void finish(bool ok, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
}

// Little-endian 32-bit read; the caller must make sure s holds bytes at..at+3.
uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
                                 static_cast<uint8_t>(s[at + 2]) << 16 | static_cast<uint8_t>(s[at + 3]) << 24);
}

// The 16-bit mono samples of the "data" chunk of a RIFF wave file.
std::vector<int16_t> waveSamples(const std::string& wav) {
    std::vector<int16_t> samples;
    // Skips the 12-byte RIFF header (the "RIFF" tag, its size and "WAVE") to reach the first
    // chunk.
    size_t at = 12;
    while (at + 8 <= wav.size()) {
        const uint32_t size = le32(wav, at + 4);
        if (wav.compare(at, 4, "data") == 0) {
            // Clamped to the file length, so a data chunk whose stated size runs past the end is
            // read only as far as the bytes go.
            const size_t end = std::min(wav.size(), at + 8 + size);
            for (size_t i = at + 8; i + 1 < end; i += 2)
                samples.push_back(
                    static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8));
            break;
        }
        // Chunks are padded to an even length: a 7-byte chunk body puts the next chunk 8 + 7 + 1 =
        // 16 bytes further on.
        at += 8 + size + (size & 1);
    }
    return samples;
}

// Plays a tone into a wave file in a folder of its own; the folder is gone once this returns.
std::pair<bool, std::string> checkWaveOutput() {
    test::TempDir dir;
    const std::string wavPath = dir.file("out.wav");
    // A configuration that sends all output to out.wav as mono 16-bit samples at 22050 Hz,
    // matching what waveSamples reads.
    std::ofstream(dir.file("alsoft.conf")) << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\n"
                                              "frequency = 22050\n[wave]\nfile = "
                                           << wavPath << "\n";
    // Removes any driver list set in the environment, so the configuration file's wave driver is
    // the one that applies.
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_CONF", dir.file("alsoft.conf").c_str(), 1);
    test::writeFile(dir.file("tone.ogg"), test::toneFile(1, 22050, 22050));
    {
        ui::sound::SoundPool pool;
        pool.loadSound(1, util::ResourceLocation::file(dir.file("tone.ogg")));
        if (!pool.hasSound(1)) return std::pair(false, "tone not loaded");
        pool.playSound(1, "tone_playing", 1.0f, 0.0f, true);
        // 700 ms of tone, then 700 ms after the stop in which the output should be silent.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        pool.stopSound("tone_playing");
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        pool.destroy();
    }
    // The wave file is read only after the pool has been destroyed and its scope has closed.
    std::ifstream in(wavPath, std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<int16_t> samples = waveSamples(wav);
    // Loudness per 50 ms window.
    const size_t window = 1102;
    std::vector<double> levels;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        levels.push_back(std::sqrt(sum / window));
    }
    // Twenty windows make one second; anything shorter cannot hold both the tone and the silence
    // after it.
    if (levels.size() < 20)
        return std::pair(false, "wave file too short: " + std::to_string(samples.size()) + " samples");
    int loud = 0;
    size_t lastLoud = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] > 2000.0) {
            ++loud;
            lastLoud = i;
        }
    }
    // The tone (half scale at master volume 0.7) sounds for about 0.7 s and then stops.
    if (loud < 4 || loud > 24) return std::pair(false, "loud windows: " + std::to_string(loud));
    // One window after the last loud one is left free for the stop to fade out; after that, any
    // RMS above 1.0 counts as sound.
    for (size_t i = lastLoud + 2; i < levels.size(); ++i)
        if (levels[i] > 1.0) return std::pair(false, "sound after stop at window " + std::to_string(i));
    // At least eight windows, or 0.4 s, must follow the last loud one.
    if (levels.size() - lastLoud < 8) return std::pair(false, "no silence after the stop");
    return std::pair(true, "wave output ok: " + std::to_string(loud) + " loud windows of 50 ms, then silence");
}

void playIntoWaveFile() {
    const auto [ok, message] = checkWaveOutput();
    finish(ok, message);
}

void startWithoutADriver() {
    // No driver matches this name, so OpenAL cannot open any device.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    int alerts = 0;
    std::string text;
    platform::Alert::setHandler([&](const std::string& title, const std::string& body) {
        ++alerts;
        text = title + "|" + body;
    });
    ui::SoundManager::setMasterVolume(0.5f);
    ui::SoundManager::loadSound(ui::SoundManager::SOUND_WALK);
    ui::SoundManager::playSound(ui::SoundManager::SOUND_WALK, "walk_playing");
    ui::SoundManager::update();
    // Passes only with exactly one alert carrying this text, nothing playing, a master volume of 0
    // and no bank.
    const bool ok = alerts == 1 && !ui::SoundManager::isPlaying("walk_playing") &&
                    ui::SoundManager::getMasterVolume() == 0.0f && ui::SoundManager::getSoundBank() == nullptr &&
                    text ==
                        "Could Not Initialize Sound|An error occurred attempting to initialize a sound card.  "
                        "Sounds will be disabled.";
    ui::SoundManager::destroy();
    finish(ok, ok ? "sound off" : "alerts: " + std::to_string(alerts) + " " + text);
}

}  // namespace

TEST(SoundOutput, APlayedSoundReachesTheOutputAndStopsWhenStopped) {
    // The threadsafe death-test style re-runs the test binary for the child, so OpenAL reads this
    // test's configuration afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playIntoWaveFile(), testing::ExitedWithCode(0), "wave output ok");
}

TEST(SoundOutput, WithoutAnyAudioDriverSoundIsOffAfterOneAlert) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithoutADriver(), testing::ExitedWithCode(0), "sound off");
}
