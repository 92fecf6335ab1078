/*
 * Checks that the engine's sound interface, as returned by soundManagerSounds, drives the static
 * SoundManager. It picks the flood sound from the tile set of the state's current level, and it
 * starts and stops a looping walk sound under a role name. SoundManager is reset before and after
 * each test, so its static state does not carry over.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <sstream>

#include "game/EngineSounds.h"
#include "game/GameState.h"
#include "ui/SoundManager.h"
#include "ui/SoundManagerSounds.h"

using namespace quorvel;
using quorvel::ui::SoundManager;

namespace {

class EngineSoundsTest : public testing::Test {
protected:
    void SetUp() override { SoundManager::resetForTesting(); }
    void TearDown() override { SoundManager::resetForTesting(); }
};

}  // namespace

// The engine's sounds reach the sound manager: the flood sound follows the locale of the state's
// current level, and the walk sound starts and stops under its role.
TEST_F(EngineSoundsTest, ForwardToTheSoundManager) {
    game::GameState state;
    // Level 2's "Temple" starts with a capital yet still gives the ghosts' flood, and swamp falls
    // back to water.
    std::istringstream config(
        "Version=t\nDefaultMaxLevels=5\n"
        "LevelTileSet_1=jungle\nLevelTileSet_2=Temple\nLevelTileSet_3=prison\nLevelTileSet_4=tiki\n"
        "LevelTileSet_5=swamp\n");
    state.initialize(config);
    game::EngineSounds& sounds = ui::soundManagerSounds();

    const struct {
        int level;
        int flood;
    } cases[] = {{2, SoundManager::SOUND_FLOOD_GHOSTS},
                 {3, SoundManager::SOUND_FLOOD_RATS},
                 {4, SoundManager::SOUND_FLOOD_LAVA},
                 {5, SoundManager::SOUND_FLOOD_WATER},  // an unknown name is the jungle
                 {1, SoundManager::SOUND_FLOOD_WATER}};
    for (const auto& c : cases) {
        state.setCurrentLevel(c.level);
        sounds.setFloodSound(state);
        EXPECT_EQ(SoundManager::getFloodSound(), c.flood) << c.level;
    }
    // Going back to level 2 after water shows that the flood sound changes again and does not stay
    // on water.
    state.setCurrentLevel(2);
    sounds.setFloodSound(state);
    EXPECT_EQ(SoundManager::getFloodSound(), SoundManager::SOUND_FLOOD_GHOSTS);

    // Loaded before playing; the role name then finds the playing instance in the sound bank,
    // which loops.
    SoundManager::loadSound(SoundManager::SOUND_WALK);
    sounds.playSound(SoundManager::SOUND_WALK, "walk_playing");
    auto* walk = SoundManager::getSoundBank()->getPlayListInstance("walk_playing");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getState(), AL_PLAYING);
    EXPECT_TRUE(walk->getLooping());
    sounds.stopSound("walk_playing");
    EXPECT_EQ(walk->getState(), AL_STOPPED);
}
