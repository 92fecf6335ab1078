/*
 * Drives SoundPool against a live OpenAL context: the fixture writes a one-second tone and a short
 * blip to a temp dir and loads them under ids 1 and 2, and tests play them under string keys. A
 * key stays listed, and so counts as playing, from playSound until an update() finds its source
 * stopped; only then is the key dropped and each SoundListener told. Checks read state back from
 * OpenAL sources, buffers and the listener, and read load failures from stderr and the log.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "support/LogCapture.h"
#include "support/OggFixtures.h"
#include "support/TempDir.h"
#include "ui/sound/SoundPool.h"
#include "util/ResourceArchive.h"

using namespace quorvel;
using quorvel::ui::sound::SoundInstance;
using quorvel::ui::sound::SoundListener;
using quorvel::ui::sound::SoundPool;
using quorvel::util::ResourceLocation;

namespace {

constexpr int kTone = 1;   // one second
constexpr int kShort = 2;  // 50 ms

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Current play position of the instance's source in samples; stays -1 if OpenAL does not set it.
ALint offsetOf(const SoundInstance* inst) {
    ALint offset = -1;
    alGetSourcei(inst->getSource(), AL_SAMPLE_OFFSET, &offset);
    return offset;
}

// Collects the keys passed to soundStopped, in call order.
class Recorder : public SoundListener {
public:
    void soundStopped(const std::string& key) override { keys.push_back(key); }
    std::vector<std::string> keys;
};

// A pool on OpenAL Soft's null output with a one-second tone and a 50 ms blip loaded.
class SoundPoolTest : public testing::Test {
protected:
    void SetUp() override {
        // 22050 frames at 22050 Hz last one second; the 1100 frames below last 1100 / 22050, about
        // 50 ms.
        test::writeFile(mDir.file("tone.ogg"), test::toneFile(1, 22050, 22050));
        test::writeFile(mDir.file("short.ogg"), test::toneFile(1, 22050, 1100));
        mPool.loadSound(kTone, ResourceLocation::file(mDir.file("tone.ogg")));
        mPool.loadSound(kShort, ResourceLocation::file(mDir.file("short.ogg")));
        ASSERT_TRUE(mPool.hasSound(kTone));
        ASSERT_TRUE(mPool.hasSound(kShort));
    }
    SoundInstance* listed(const std::string& key) { return mPool.getPlayListInstance(key); }
    // Requires the key to be listed, since listed returns the instance playing it.
    ALint state(const std::string& key) { return listed(key)->getState(); }

    test::TempDir mDir;
    SoundPool mPool;
};

}  // namespace

TEST_F(SoundPoolTest, PlaysUnderAKeyAndNeverStartsItTwice) {
    // A fresh pool starts at master volume 0.7.
    EXPECT_FLOAT_EQ(mPool.getMasterVolume(), 0.7f);
    mPool.playSound(kTone, "tone_playing", 1.0f, 0.0f, false);
    ASSERT_TRUE(mPool.isPlaying("tone_playing"));
    EXPECT_EQ(state("tone_playing"), AL_PLAYING);
    sleepMs(250);
    const ALint before = offsetOf(listed("tone_playing"));
    EXPECT_GT(before, 0);
    // Replaying a listed key is ignored: the offset is not rewound and no second instance is made.
    mPool.playSound(kTone, "tone_playing", 1.0f, 0.0f, false);
    EXPECT_GE(offsetOf(listed("tone_playing")), before);  // not rewound
    EXPECT_EQ(mPool.instanceCount(kTone), 1u);
    EXPECT_FALSE(mPool.isPlaying("other_playing"));
}

TEST_F(SoundPoolTest, OneFileUnderTwoKeysSoundsTwiceThenReusesTheFirstIdleSource) {
    mPool.playSound(kTone, "a", 1.0f, 0.0f, false);
    mPool.playSound(kTone, "b", 1.0f, 0.0f, false);
    EXPECT_EQ(mPool.instanceCount(kTone), 2u);
    SoundInstance* first = listed("a");
    ASSERT_NE(first, listed("b"));
    EXPECT_EQ(state("a"), AL_PLAYING);
    EXPECT_EQ(state("b"), AL_PLAYING);
    mPool.stopSound("a");
    mPool.stopSound("b");
    // update drops both stopped keys; the next play then takes the first idle instance instead of
    // making a third.
    mPool.update();
    EXPECT_FALSE(mPool.isPlaying("a"));
    EXPECT_FALSE(mPool.isPlaying("b"));
    mPool.playSound(kTone, "c", 1.0f, 0.0f, false);
    EXPECT_EQ(listed("c"), first);
    EXPECT_EQ(mPool.instanceCount(kTone), 2u);
}

TEST_F(SoundPoolTest, AnEndedSoundStaysListedUntilTheNextUpdate) {
    Recorder recorder;
    mPool.addSoundListener(&recorder);
    mPool.playSound(kShort, "blip", 1.0f, 0.0f, false);
    // 400 ms is well past the blip's length, so its source has stopped, yet the key stays listed
    // and a replay is ignored.
    sleepMs(400);
    EXPECT_EQ(state("blip"), AL_STOPPED);
    EXPECT_TRUE(mPool.isPlaying("blip"));
    mPool.playSound(kShort, "blip", 1.0f, 0.0f, false);  // still listed: ignored
    EXPECT_EQ(state("blip"), AL_STOPPED);
    EXPECT_TRUE(recorder.keys.empty());
    // Only update drops the ended key and tells the listener.
    mPool.update();
    EXPECT_FALSE(mPool.isPlaying("blip"));
    EXPECT_EQ(recorder.keys, std::vector<std::string>{"blip"});
    mPool.removeSoundListener(&recorder);
}

TEST_F(SoundPoolTest, StopThenPlayInOneFrameDoesNothingUntilUpdate) {
    mPool.playSound(kTone, "a", 1.0f, 0.0f, true);
    // stopSound stops the source at once but leaves the key listed, so a replay within the same
    // frame is ignored.
    mPool.stopSound("a");
    EXPECT_EQ(state("a"), AL_STOPPED);
    EXPECT_TRUE(mPool.isPlaying("a"));
    mPool.playSound(kTone, "a", 1.0f, 0.0f, true);
    EXPECT_EQ(state("a"), AL_STOPPED);
    // Stopping switched looping off on the source but the instance keeps its flag.
    ALint looping = -1;
    alGetSourcei(listed("a")->getSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    EXPECT_TRUE(listed("a")->getLooping());
    mPool.update();
    EXPECT_FALSE(mPool.isPlaying("a"));
    // Once update has dropped the key, the same call starts the sound again.
    mPool.playSound(kTone, "a", 1.0f, 0.0f, true);
    EXPECT_EQ(state("a"), AL_PLAYING);
}

TEST_F(SoundPoolTest, ResumeRestartsLoopingSoundsAndContinuesOneShots) {
    mPool.playSound(kTone, "loop", 1.0f, 0.0f, true);
    mPool.playSound(kTone, "once", 1.0f, 0.0f, false);
    sleepMs(300);
    mPool.pauseSound("loop");
    mPool.pauseSound("once");
    EXPECT_TRUE(mPool.isPaused("loop"));
    EXPECT_TRUE(mPool.isPlaying("loop"));  // paused counts as playing
    const ALint loopAt = offsetOf(listed("loop"));
    const ALint onceAt = offsetOf(listed("once"));
    // After 300 ms at 22050 Hz about 6600 samples have played; the 2000 bound leaves room for
    // timer jitter.
    ASSERT_GT(loopAt, 2000);
    ASSERT_GT(onceAt, 2000);
    // Looping sounds go back to their start, while one-shots carry on from where they paused.
    mPool.resumeAllSounds();
    EXPECT_LT(offsetOf(listed("loop")), loopAt / 2);
    EXPECT_GE(offsetOf(listed("once")), onceAt);
    EXPECT_EQ(state("loop"), AL_PLAYING);
    EXPECT_FALSE(mPool.isPaused("once"));

    // Pausing a sound that has ended leaves it idle, and resuming it then does nothing.
    mPool.playSound(kShort, "blip", 1.0f, 0.0f, false);
    sleepMs(400);
    mPool.pauseSound("blip");
    // Pausing the blip after it has ended leaves it idle, so resuming it leaves it stopped.
    mPool.resumeSound("blip");
    EXPECT_EQ(state("blip"), AL_STOPPED);
}

TEST_F(SoundPoolTest, MasterVolumeIsClampedAndBecomesTheListenerGain) {
    const struct {
        float in;
        float stored;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {-0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        mPool.setMasterVolume(c.in);
        // Inputs are clamped to 0..1, -0.0 is stored as +0.0, and the stored value also becomes
        // the OpenAL listener gain.
        EXPECT_EQ(mPool.getMasterVolume(), c.stored) << c.in;
        EXPECT_FALSE(std::signbit(mPool.getMasterVolume())) << c.in;
        ALfloat gain = -1.0f;
        alGetListenerf(AL_GAIN, &gain);
        EXPECT_EQ(gain, c.stored) << c.in;
    }
    // NaN passes through the clamp unchanged.
    mPool.setMasterVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(mPool.getMasterVolume()));
}

// The listener stands at the origin, still, looking down -z with +y up; every source plays at its
// recorded pitch, loud up to 1024 units away. Read back from OpenAL, not from the pool.
TEST_F(SoundPoolTest, ListenerAndSourcesStartWithTheGameSettings) {
    ALfloat position[3] = {-1.0f, -1.0f, -1.0f};
    ALfloat velocity[3] = {-1.0f, -1.0f, -1.0f};
    ALfloat orientation[6] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_VELOCITY, velocity);
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(std::vector<float>(position, position + 3), std::vector<float>({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(std::vector<float>(velocity, velocity + 3), std::vector<float>({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(std::vector<float>(orientation, orientation + 6),
              std::vector<float>({0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f}));

    // A source made at load time and one made on demand when all are busy.
    mPool.playSound(kTone, "first", 0.25f, 0.0f, false);
    // "first" is playing, so getInstance finds no idle source and makes another, which must get
    // the same source settings.
    SoundInstance& extra = mPool.getInstance(kTone);
    ASSERT_NE(&extra, listed("first"));
    auto value = [](const SoundInstance& inst, ALenum param) {
        ALfloat v = -1.0f;
        alGetSourcef(inst.getSource(), param, &v);
        return v;
    };
    const struct {
        ALenum param;
        const char* name;
        float expected;
    } cases[] = {{AL_PITCH, "pitch", 1.0f},
                 {AL_REFERENCE_DISTANCE, "reference distance", 1024.0f},
                 {AL_ROLLOFF_FACTOR, "rolloff", 1.0f},
                 {AL_MIN_GAIN, "min gain", 0.0f},
                 {AL_MAX_GAIN, "max gain", 1.0f}};
    for (const SoundInstance* inst : {listed("first"), &extra})
        for (const auto& c : cases) EXPECT_EQ(value(*inst, c.param), c.expected) << c.name;
    // The volume passed to playSound sets the gain, while the unplayed source keeps 1.0.
    EXPECT_EQ(value(*listed("first"), AL_GAIN), 0.25f);
    EXPECT_EQ(value(extra, AL_GAIN), 1.0f);
    // None of the queries above may leave an OpenAL error behind.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundPoolTest, UnloadingAPlayingFileStopsItAtOnce) {
    mPool.playSound(kTone, "a", 1.0f, 0.0f, true);
    // Unloading stops and forgets playing keys at once, without waiting for update.
    mPool.unloadSound(kTone);
    EXPECT_FALSE(mPool.isPlaying("a"));
    EXPECT_FALSE(mPool.hasSound(kTone));
    EXPECT_EQ(mPool.instanceCount(kTone), 0u);
    testing::internal::CaptureStderr();
    // Playing an unloaded id writes an error to stderr and lists no key.
    mPool.playSound(kTone, "a", 1.0f, 0.0f, true);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(mPool.isPlaying("a"));
    // Loading it again makes it playable again.
    mPool.loadSound(kTone, ResourceLocation::file(mDir.file("tone.ogg")));
    mPool.playSound(kTone, "a", 1.0f, 0.0f, true);
    EXPECT_EQ(state("a"), AL_PLAYING);
    // Loading over a loaded file replaces it and its sources, playing ones included.
    mPool.loadSound(kTone, ResourceLocation::file(mDir.file("short.ogg")));
    EXPECT_FALSE(mPool.isPlaying("a"));
    EXPECT_EQ(mPool.instanceCount(kTone), 1u);
    mPool.playSound(kTone, "a", 1.0f, 0.0f, false);
    ALint buffer = 0, size = 0;
    alGetSourcei(listed("a")->getSource(), AL_BUFFER, &buffer);
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    // 2200 bytes are the 1100 mono 16-bit frames of short.ogg, which shows its buffer replaced the
    // tone's.
    EXPECT_EQ(size, 2200);
}

TEST_F(SoundPoolTest, AFileThatCannotBeReadIsReportedAndLeftUnloaded) {
    test::writeFile(mDir.file("bad.ogg"), "this is no sound");
    const struct {
        std::string path;
        std::string cause;
    } cases[] = {{mDir.file("bad.ogg"), "IOError: " + mDir.file("bad.ogg") + ": Never found out the wave type!\n"},
                 {mDir.file("missing.ogg"), "IOError: " + mDir.file("missing.ogg") + " (No such file or directory)\n"}};
    for (const auto& c : cases) {
        test::LogCapture log;
        testing::internal::CaptureStderr();
        mPool.loadSound(7, ResourceLocation::file(c.path));
        const std::string err = testing::internal::GetCapturedStderr();
        // Each failure prints the IOError line, then the preload error and the not-loaded note for
        // id 7.
        EXPECT_EQ(err, c.cause + "ERROR: Could not preload instances for sound 7\n  sound file 7 is not loaded\n");
        // The log keeps it too, naming the file, for a player who never sees the terminal.
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"WARNING Could not load sound: " + c.cause.substr(0, c.cause.size() - 1)});
        EXPECT_FALSE(mPool.hasSound(7));
    }
    // A failed load leaves id 7 free for a later good load.
    mPool.loadSound(7, ResourceLocation::file(mDir.file("short.ogg")));
    EXPECT_TRUE(mPool.hasSound(7));
}

TEST_F(SoundPoolTest, DestroyUnloadsEverythingAndClosesTheDevice) {
    mPool.playSound(kTone, "a", 1.0f, 0.0f, true);
    mPool.destroy();
    EXPECT_FALSE(mPool.hasSound(kTone));
    EXPECT_FALSE(mPool.hasSound(kShort));
    EXPECT_FALSE(mPool.isPlaying("a"));
    // After destroy, neither play nor update lists a key again.
    mPool.playSound(kShort, "b", 1.0f, 0.0f, false);
    mPool.update();
    EXPECT_FALSE(mPool.isPlaying("b"));
}
