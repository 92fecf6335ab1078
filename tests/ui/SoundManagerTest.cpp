/*
 * Tests the static SoundManager facade on a fresh manager per test, with alerts recorded as
 * "title|text" strings. The tests cover loading by id, playing under a play-list key, the
 * per-locale flood sound, master volume clamping, a failed device, and a file in the working
 * directory taking precedence over the embedded copy. Results are checked through the sound bank's
 * play-list instances and through OpenAL source and buffer queries. SetUp and TearDown both call
 * resetForTesting, so each test begins and ends without the previous test's loaded sounds or play
 * list.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/Alert.h"
#include "support/LogCapture.h"
#include "support/OggFixtures.h"
#include "support/TempDir.h"
#include "ui/SoundManager.h"
#include "util/Errors.h"

using namespace quorvel;
using quorvel::ui::SoundManager;

namespace {

// Each test starts the manager afresh on OpenAL Soft's null output and records alerts.
class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        SoundManager::resetForTesting();
        // setHandler returns the handler it replaces, which is kept so TearDown can put it back
        // after the manager is reset.
        mOldHandler = platform::Alert::setHandler(
            [this](const std::string& title, const std::string& text) { mAlerts.push_back(title + "|" + text); });
    }
    void TearDown() override {
        SoundManager::resetForTesting();
        platform::Alert::setHandler(mOldHandler);
    }
    // Dereferences the bank unchecked, so it is only usable while a bank exists: not after
    // destroy() or a failed device start.
    static bool loaded(int id) { return SoundManager::getSoundBank()->hasSound(id); }
    static std::vector<int> loadedIds() {
        std::vector<int> ids;
        // Ids are scanned upward from 0, so loadedIds() comes out sorted and can be compared
        // directly with lists such as {11, 15}.
        for (int id = 0; id < SoundManager::NUM_SOUNDS; ++id)
            if (loaded(id)) ids.push_back(id);
        return ids;
    }

    platform::Alert::Handler mOldHandler;
    std::vector<std::string> mAlerts;
};

}  // namespace

TEST_F(SoundManagerTest, LoadsEverySoundFromTheProgramAndPlaysItUnderItsKey) {
    // A fresh manager starts at master volume 0.7 with a bank ready.
    EXPECT_FLOAT_EQ(SoundManager::getMasterVolume(), 0.7f);
    ASSERT_NE(SoundManager::getSoundBank(), nullptr);
    for (int id = 0; id < SoundManager::NUM_SOUNDS; ++id) SoundManager::loadSound(id);
    EXPECT_EQ(loadedIds().size(), 22u);
    // Ids run from 0 to 21: loadSound ignores 22 and -1 without raising an alert, while
    // getPath(22) throws.
    SoundManager::loadSound(22);  // not a sound: ignored
    SoundManager::loadSound(-1);
    EXPECT_TRUE(mAlerts.empty());

    SoundManager::playSound(SoundManager::SOUND_WALK, "walk_playing");
    SoundManager::playSound(SoundManager::SOUND_DEATH, "death_playing");
    auto* walk = SoundManager::getSoundBank()->getPlayListInstance("walk_playing");
    ASSERT_NE(walk, nullptr);
    ALint looping = 0;
    // Looping is read back from the OpenAL source: SOUND_WALK is one of the looping ids and
    // SOUND_DEATH is not.
    alGetSourcei(walk->getSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    alGetSourcei(SoundManager::getSoundBank()->getPlayListInstance("death_playing")->getSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    EXPECT_TRUE(SoundManager::isPlaying("walk_playing"));
    SoundManager::stopAllSounds();
    // The playing checks come after update(), so they see the play list after the stop has been
    // processed.
    SoundManager::update();
    EXPECT_FALSE(SoundManager::isPlaying("walk_playing"));
    EXPECT_FALSE(SoundManager::isPlaying("death_playing"));

    // After destroy() the bank is null, yet isPlaying still answers false instead of failing.
    SoundManager::destroy();
    EXPECT_EQ(SoundManager::getSoundBank(), nullptr);
    EXPECT_FALSE(SoundManager::isPlaying("walk_playing"));
}

TEST_F(SoundManagerTest, KnowsEachSoundsFileGainAndLooping) {
    // Ids whose sounds loop; every other id plays once, and every id's own gain is 1.0.
    const std::set<int> looping = {5, 6, 7, 8, 9, 10, 11, 19, 20};
    for (int id = 0; id < SoundManager::NUM_SOUNDS; ++id) {
        EXPECT_EQ(SoundManager::getLooping(id), looping.count(id) == 1) << id;
        EXPECT_EQ(SoundManager::getVolume(id), 1.0f);
    }
    EXPECT_EQ(SoundManager::getPath(SoundManager::SOUND_FLOOD_GHOSTS), "media/audio/flood_ghosts.ogg");
    EXPECT_EQ(SoundManager::getPath(SoundManager::SOUND_POINT_NEWLIFE), "media/audio/point_newlife.ogg");
    EXPECT_THROW(SoundManager::getPath(22), IndexError);
}

TEST_F(SoundManagerTest, ASoundThatIsNotLoadedIsNotPlayed) {
    // Playing an id that was never loaded creates no instance under the key.
    SoundManager::playSound(SoundManager::SOUND_QUAKE, "quake_playing");
    EXPECT_FALSE(SoundManager::isPlaying("quake_playing"));
    SoundManager::loadSound(SoundManager::SOUND_QUAKE);
    SoundManager::playSound(SoundManager::SOUND_QUAKE, "quake_playing");
    EXPECT_TRUE(SoundManager::isPlaying("quake_playing"));
    // Unloading a playing sound also removes its instance, so the key stops counting as playing.
    SoundManager::unloadSound(SoundManager::SOUND_QUAKE);
    EXPECT_FALSE(SoundManager::isPlaying("quake_playing"));
}

TEST_F(SoundManagerTest, ALevelChangeSwapsTheLocaleSoundsAndTheFloodSound) {
    // Water is the flood sound until a locale is set.
    EXPECT_EQ(SoundManager::getFloodSound(), SoundManager::SOUND_FLOOD_WATER);
    SoundManager::setFloodSound(3);  // temple
    SoundManager::loadTileSetSounds(3);
    EXPECT_EQ(SoundManager::getFloodSound(), SoundManager::SOUND_FLOOD_GHOSTS);
    // Locale 3 loads exactly ids 11 and 15, with nothing else left loaded.
    EXPECT_EQ(loadedIds(), (std::vector<int>{11, 15}));
    SoundManager::playFloodSound();
    EXPECT_TRUE(SoundManager::isFloodSoundPlaying());

    SoundManager::setFloodSound(4);  // prison
    SoundManager::loadTileSetSounds(4);
    EXPECT_EQ(SoundManager::getFloodSound(), SoundManager::SOUND_FLOOD_RATS);
    // The switch to locale 4 unloaded 11 and 15, which took the playing ghost flood down with it.
    EXPECT_EQ(loadedIds(), (std::vector<int>{10, 16}));
    EXPECT_FALSE(SoundManager::isFloodSoundPlaying());  // unloading took it off the play list

    // A locale outside the five keeps the flood sound and loads nothing.
    SoundManager::setFloodSound(5);
    SoundManager::loadTileSetSounds(5);
    EXPECT_EQ(SoundManager::getFloodSound(), SoundManager::SOUND_FLOOD_RATS);
    EXPECT_TRUE(loadedIds().empty());
}

TEST_F(SoundManagerTest, PlayingAPausedFloodResumesItFromTheStart) {
    // Locale 0 keeps the water flood, which plays under the key "flood_playing".
    SoundManager::setFloodSound(0);
    SoundManager::loadTileSetSounds(0);
    SoundManager::playFloodSound();
    auto* pool = SoundManager::getSoundBank();
    auto* flood = pool->getPlayListInstance("flood_playing");
    ASSERT_NE(flood, nullptr);
    SoundManager::pauseFloodSound();
    EXPECT_TRUE(SoundManager::isFloodSoundPaused());
    SoundManager::playFloodSound();  // listed already: no second copy
    EXPECT_TRUE(SoundManager::isFloodSoundPaused());
    // Still a single water instance after the second playFloodSound.
    EXPECT_EQ(pool->instanceCount(SoundManager::SOUND_FLOOD_WATER), 1u);
    SoundManager::resumeFloodSound();
    EXPECT_FALSE(SoundManager::isFloodSoundPaused());
    EXPECT_EQ(flood->getState(), AL_PLAYING);
    SoundManager::stopFloodSound();
    // As with stopAllSounds, the flood counts as stopped only after update().
    SoundManager::update();
    EXPECT_FALSE(SoundManager::isFloodSoundPlaying());
}

TEST_F(SoundManagerTest, MasterVolumeIsClamped) {
    // The volume is clamped to 0..1 at both ends.
    SoundManager::setMasterVolume(1.5f);
    EXPECT_EQ(SoundManager::getMasterVolume(), 1.0f);
    SoundManager::setMasterVolume(-1.0f / 100.0f);  // an absent volume setting
    EXPECT_EQ(SoundManager::getMasterVolume(), 0.0f);
    SoundManager::setMasterVolume(0.35f);
    EXPECT_FLOAT_EQ(SoundManager::getMasterVolume(), 0.35f);
}

TEST_F(SoundManagerTest, AFileInTheWorkingDirectoryWinsOverTheEmbeddedOne) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("media/audio"));
    test::writeFile(dir.file("media/audio/quake.ogg"), test::toneFile(1, 22050, 1000));
    // ScopedCwd makes the relative path media/audio/quake.ogg resolve inside the temporary folder.
    test::ScopedCwd cwd(dir.path());
    SoundManager::loadSound(SoundManager::SOUND_QUAKE);
    SoundManager::playSound(SoundManager::SOUND_QUAKE, "quake_playing");
    auto* inst = SoundManager::getSoundBank()->getPlayListInstance("quake_playing");
    ASSERT_NE(inst, nullptr);
    ALint buffer = 0, size = 0;
    alGetSourcei(inst->getSource(), AL_BUFFER, &buffer);
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    // 2000 bytes is the short fixture tone (1000 samples of two bytes each), so the buffer came
    // from the working-directory file.
    EXPECT_EQ(size, 2000);
}

// The title music is loaded for the title page and again for the credits: a damaged file is read
// afresh each time and named in the log once, while each load says on standard error what failed.
// Mended, or taken away so that the built-in copy serves, it plays at the next load.
TEST_F(SoundManagerTest, ADamagedSoundIsLoggedOnceAndReadAgainAtTheNextLoad) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("media/audio"));
    const std::string tone = test::toneFile(1, 22050, 1000);
    const std::string title = dir.file("media/audio/title.ogg");
    // Only the first 100 bytes of a valid file: it exists but cannot be decoded.
    test::writeFile(title, tone.substr(0, 100));
    test::ScopedCwd cwd(dir.path());
    test::LogCapture log;
    std::vector<std::string> errors;
    // Two loads, one for the title page and one for the credits, each with standard error captured
    // on its own.
    for (int use = 0; use < 2; ++use) {
        testing::internal::CaptureStderr();
        SoundManager::loadSound(SoundManager::SOUND_TITLE);
        SoundManager::playSound(SoundManager::SOUND_TITLE, "title_playing");
        errors.push_back(testing::internal::GetCapturedStderr());
        EXPECT_FALSE(loaded(SoundManager::SOUND_TITLE));
    }
    // The log names the damaged file only once across both loads.
    ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    // rfind with position 0 returns 0 only when the line starts with this prefix.
    EXPECT_EQ(log.lines()[0].rfind("WARNING Could not load sound: IOError: media/audio/title.ogg: ", 0), 0u)
        << log.lines()[0];
    EXPECT_NE(errors[0].find("media/audio/title.ogg"), std::string::npos) << errors[0];
    // Each load writes the same failure text to standard error.
    EXPECT_EQ(errors[1], errors[0]);

    // The bytes of the buffer that the title music plays from.
    auto titleBytes = [] {
        SoundManager::playSound(SoundManager::SOUND_TITLE, "title_playing");
        auto* inst = SoundManager::getSoundBank()->getPlayListInstance("title_playing");
        ALint buffer = 0, size = 0;
        // With no instance, 0 is returned, so a failed load shows up as size 0.
        if (!inst) return size;
        alGetSourcei(inst->getSource(), AL_BUFFER, &buffer);
        alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
        return size;
    };
    test::writeFile(title, tone);
    // Once the file is mended, the next load reads it and plays the 2000-byte tone.
    SoundManager::loadSound(SoundManager::SOUND_TITLE);
    EXPECT_EQ(titleBytes(), 2000);
    // Damaged again after it served: named again; then removed: the built-in copy plays.
    SoundManager::unloadSound(SoundManager::SOUND_TITLE);
    test::writeFile(title, tone.substr(0, 100));
    testing::internal::CaptureStderr();
    SoundManager::loadSound(SoundManager::SOUND_TITLE);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded(SoundManager::SOUND_TITLE));
    // Having served once, the damaged file is named in the log a second time.
    EXPECT_EQ(log.lines().size(), 2u) << testing::PrintToString(log.lines());
    std::filesystem::remove(title);
    SoundManager::loadSound(SoundManager::SOUND_TITLE);
    // With the file removed, the embedded title music serves; it is larger than the 2000-byte
    // fixture.
    EXPECT_GT(titleBytes(), 2000);
}

TEST_F(SoundManagerTest, WithoutADeviceItAlertsOnceAndThenDoesNothing) {
    // Naming a device that does not exist makes initialisation fail, which is the case under test.
    SoundManager::resetForTesting("no such sound device");
    SoundManager::setMasterVolume(0.8f);
    ASSERT_EQ(mAlerts.size(), 1u);
    EXPECT_EQ(mAlerts[0],
              "Could Not Initialize Sound|An error occurred attempting to initialize a sound card.  Sounds will be "
              "disabled.");
    // On the narrowest screen the box breaks the text before "a sound card", so both blanks show.
    EXPECT_NE(
        platform::Alert::wrap(mAlerts[0].substr(mAlerts[0].find('|') + 1), platform::Alert::charactersPerLine(800))
            .find("\na sound card.  Sounds will be disabled."),
        std::string::npos);
    EXPECT_EQ(SoundManager::getSoundBank(), nullptr);
    // The 0.8 requested above does not stick: without a device the volume reads 0.
    EXPECT_EQ(SoundManager::getMasterVolume(), 0.0f);
    // Each of these calls runs without a bank and must neither fail nor raise a second alert.
    for (int id = 0; id < SoundManager::NUM_SOUNDS; ++id) SoundManager::loadSound(id);
    SoundManager::playSound(SoundManager::SOUND_WALK, "walk_playing");
    SoundManager::loadTileSetSounds(2);
    SoundManager::setFloodSound(2);
    SoundManager::playFloodSound();
    SoundManager::pauseAllSounds();
    SoundManager::resumeAllSounds();
    SoundManager::update();
    EXPECT_FALSE(SoundManager::isPlaying("walk_playing"));
    EXPECT_FALSE(SoundManager::isPaused("walk_playing"));
    EXPECT_FALSE(SoundManager::isFloodSoundPlaying());
    SoundManager::unloadSound(SoundManager::SOUND_WALK);
    SoundManager::destroy();
    EXPECT_EQ(mAlerts.size(), 1u);
}
