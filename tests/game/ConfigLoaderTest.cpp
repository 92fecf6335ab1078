/*
 * Tests loading the shipped level configuration from the embedded resource archive into a game
 * state, and loading the shipped flavor text. The first two tests walk the whole level table and
 * the bonus keys of every exit code, checking ranges, the set of challenge names and that levels
 * never get easier. Others check that an existing state object is filled in place, that a file of
 * the same name in the working directory is not read, and that a missing or corrupted resource
 * prints an error line and throws. User settings are cleared around the tests that change the
 * difficulty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "game/ConfigLoader.h"
#include "game/FlavorText.h"
#include "game/UserSettings.h"
#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/ResourceArchive.h"

using namespace quorvel;
using quorvel::game::ConfigLoader;
using quorvel::game::FlavorText;
using quorvel::game::GameState;
using K = quorvel::game::GameStateConstants;

namespace {

// Loads 1.dat into an empty pointer, which the loader fills with a new state, and expects version
// "1.0". EXPECT rather than ASSERT lets each caller decide whether to stop on a null state.
std::unique_ptr<GameState> loadShipped() {
    std::unique_ptr<GameState> state;
    EXPECT_EQ(ConfigLoader::loadConfigFile(state, "1.dat"), "1.0");
    EXPECT_TRUE(state);
    return state;
}

}  // namespace

TEST(ConfigLoader, ShippedLevelTableIsComplete) {
    game::UserSettings::clear();
    auto state = loadShipped();
    ASSERT_TRUE(state);
    const GameState& gs = *state;
    EXPECT_EQ(gs.getMaxLevels(), 50);
    EXPECT_GT(gs.getMaxLives(), 0);
    EXPECT_GT(gs.getFirstExtraLifePoints(), 0);
    EXPECT_GE(gs.getExtraLifePointsIncrement(), 0);
    EXPECT_GT(gs.getExtraLifePointsCap(), 0);
    EXPECT_GT(gs.getPointsCountdownSpeed(), 0.0);
    EXPECT_GT(gs.getDefaultUserSpeed(), 0.0);
    EXPECT_GT(gs.getDefaultFloodDelay(), 0);

    // Every challenge name the table may use: each must appear on some level, and no other name
    // may appear.
    const std::set<std::string> tokens = {"InvisibleFlood", "Lightning",   "MouseOverlay", "NoPath", "Quake",
                                          "Rotation",       "SearchLight", "Torch",        "Snow"};
    // Ten levels per locale. Level 23 gives index (23 - 1) / 10 = 2, which is "mountains"; levels
    // 41 to 50 are "prison".
    const char* locales[] = {"jungle", "tiki", "mountains", "temple", "prison"};
    std::set<std::string> used;
    const auto& table = gs.getSettings();
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        for (const auto& key : {K::LEVEL_TILESET_KEY, K::LEVEL_SIZE_KEY, K::LEVEL_POINTS_KEY, K::LEVEL_EXITS_KEY,
                                K::LEVEL_CHALLENGE_KEY, K::FLOOD_SPEED_KEY}) {
            EXPECT_TRUE(table.containsKey(key + std::to_string(n))) << key;
        }
        EXPECT_EQ(*table.getProperty(K::LEVEL_TILESET_KEY + std::to_string(n)), locales[(n - 1) / 10]);
        EXPECT_EQ(gs.getLevelTileSet(n), (n - 1) / 10);
        EXPECT_GT(gs.getLevelPoints(n), 0);
        EXPECT_GT(gs.getFloodSpeed(n), 0.0);
        int exits = gs.getLevelExits(n);
        EXPECT_GE(exits, 1);
        EXPECT_LE(exits, 7);
        // Every exit the level counts must have a known exit type; -1 marks a missing one.
        for (int i = 0; i < exits; ++i) EXPECT_NE(gs.getExitType(n, i), -1) << i;
        int size = gs.getLevelSize(n);
        // Width and height are computed after each difficulty is set, and every difficulty must
        // still give a maze of at least seven cells.
        for (const char* difficulty : {"normal", "hardcore", "deathwish"}) {
            game::UserSettings::setSettingAsString(game::UserSettings::DIFFICULTY, difficulty);
            int w = GameState::convertLevelSizeToWidth(size);
            EXPECT_GE(w * GameState::convertLevelSizeToHeight(size), 7) << difficulty;
        }
        std::string challenges = gs.getLevelChallenge(n).value_or("");
        std::set<std::string> here;
        size_t start = 0;
        // Splits the colon-separated list. The <= bound runs one more pass so the last token is
        // read, and empty pieces are skipped. For example, "Torch::Snow" gives Torch, an empty
        // piece and Snow.
        while (start <= challenges.size()) {
            size_t end = challenges.find(':', start);
            if (end == std::string::npos) end = challenges.size();
            std::string token = challenges.substr(start, end - start);
            if (!token.empty()) {
                EXPECT_TRUE(tokens.count(token)) << token;
                here.insert(token);
                used.insert(token);
            }
            start = end + 1;
        }
        // Pairings that cancel each other out.
        EXPECT_FALSE(here.count("Torch") && here.count("SearchLight"));
        EXPECT_FALSE(here.count("Lightning") && (here.count("Torch") || here.count("SearchLight")));
    }
    // Removes the difficulty set above so later tests see default settings.
    game::UserSettings::clear();
    EXPECT_EQ(used, tokens);
    // The game gets harder along the cycle: mazes never shrink, the water never slows and every
    // level is worth more than the one before. The flood front (one cell per 15 of a cell's 16
    // degrees) always stays slower than the explorer, so the way out can be outrun.
    for (int n = 2; n <= 50; ++n) {
        EXPECT_GE(gs.getLevelSize(n), gs.getLevelSize(n - 1)) << n;
        EXPECT_GE(gs.getFloodSpeed(n), gs.getFloodSpeed(n - 1)) << n;
        EXPECT_GT(gs.getLevelPoints(n), gs.getLevelPoints(n - 1)) << n;
    }
    // Applies the 16/15 factor: a flood speed of 3.0 counts as 3.2 and must still be below the
    // explorer's default speed.
    for (int n = 1; n <= 50; ++n) EXPECT_LT(gs.getFloodSpeed(n) * 16.0 / 15.0, gs.getDefaultUserSpeed()) << n;
    EXPECT_LT(gs.getFloodSpeed(1), gs.getFloodSpeed(50));
    EXPECT_LT(gs.getLevelSize(1), gs.getLevelSize(50));
    EXPECT_LT(gs.getLevelPoints(1), gs.getLevelPoints(50));
}

TEST(ConfigLoader, ShippedBonusesMatchTheExitTexts) {
    auto state = loadShipped();
    ASSERT_TRUE(state);
    const GameState& gs = *state;
    const auto& table = gs.getSettings();
    // Exit types 0 to 18 each have a code, and all six bonus keys must be present for every code.
    for (int t = 0; t <= 18; ++t) {
        std::string c = GameState::getExitCode(t);
        for (const auto& key : {K::BONUS_USER_SPEED_KEY, K::BONUS_POINT_MULTIPLIER_KEY, K::BONUS_LIVES_KEY,
                                K::BONUS_LEVEL_POINTS, K::BONUS_FLOOD_DELAY_KEY, K::BONUS_EXITS_KEY}) {
            EXPECT_TRUE(table.containsKey(c + key)) << c + key;
        }
    }
    // Spot checks of shipped bonus values. Multipliers scale points, and the other bonuses add
    // amounts that may be negative, such as an exit lost for D2.
    EXPECT_DOUBLE_EQ(gs.getBonusPointMultiplier("A1"), 3.0);
    EXPECT_EQ(gs.getBonusFloodDelay("A2"), 6000);
    EXPECT_EQ(gs.getBonusLevelPoints("A3"), 300);
    EXPECT_EQ(gs.getBonusExits("A4"), 2);
    EXPECT_EQ(gs.getBonusFloodDelay("B1"), 3000);
    EXPECT_EQ(gs.getBonusExits("B2"), 1);
    EXPECT_EQ(gs.getBonusLevelPoints("B3"), 200);
    EXPECT_DOUBLE_EQ(gs.getBonusPointMultiplier("B4"), 2.0);
    EXPECT_EQ(gs.getBonusLevelPoints("B5"), 100);
    EXPECT_GT(gs.getBonusUserSpeed("B6"), 0.0);
    EXPECT_DOUBLE_EQ(gs.getBonusPointMultiplier("D1"), 0.5);
    EXPECT_EQ(gs.getBonusExits("D2"), -1);
    EXPECT_EQ(gs.getBonusLevelPoints("D3"), -100);
    EXPECT_DOUBLE_EQ(gs.getBonusPointMultiplier("E1"), 0.25);
    EXPECT_EQ(gs.getBonusLevelPoints("E2"), -200);
    EXPECT_EQ(gs.getBonusExits("E3"), -1);
    EXPECT_EQ(gs.getBonusExits("E4"), -1);
    // "No Bonus" exits change nothing.
    for (const char* c : {"", "C1"}) {
        // A multiplier of 1.0 and additions of zero leave the game unchanged.
        EXPECT_DOUBLE_EQ(gs.getBonusPointMultiplier(c), 1.0);
        EXPECT_DOUBLE_EQ(gs.getBonusUserSpeed(c), 0.0);
        EXPECT_EQ(gs.getBonusLevelPoints(c), 0);
        EXPECT_EQ(gs.getBonusFloodDelay(c), 0);
        EXPECT_EQ(gs.getBonusExits(c), 0);
        EXPECT_EQ(gs.getBonusLives(c), 0);
    }
}

// A forged 1.dat sits in the working directory. The version must still be the embedded "1.0", and
// the GameState object already given must be reused rather than replaced.
TEST(ConfigLoader, KeepsAnExistingGameStateAndIgnoresTheWorkingDirectory) {
    test::TempDir dir;
    {
        std::ofstream f(dir.file("1.dat"), std::ios::binary);
        f << "Version=forged\n";
    }
    test::ScopedCwd cwd(dir.path());
    auto state = std::make_unique<GameState>();
    GameState* before = state.get();
    EXPECT_EQ(ConfigLoader::loadConfigFile(state, "1.dat"), "1.0");
    EXPECT_EQ(state.get(), before);
    // The generator is seeded by loading.
    EXPECT_NO_THROW(GameState::getRandom(0, 3));
}

TEST(ConfigLoader, FailuresPrintErrorLoading) {
    // A missing resource.
    {
        std::unique_ptr<GameState> state;
        // Captures stdout so the exact error line can be compared.
        testing::internal::CaptureStdout();
        EXPECT_THROW(ConfigLoader::loadConfigFile(state, "2.dat"), IllegalStateError);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading: 2.dat\n");
    }
    // A corrupted archive entry: swap in garbage, then put the shipped bytes back.
    auto original = util::ResourceArchive::findEmbedded("1.dat");
    ASSERT_TRUE(original);
    // Static because the restored archive entry points into this buffer, so its bytes must outlive
    // the test.
    static std::vector<uint8_t> keep;
    keep = original->readAll();
    // Static for the same reason; its range below leaves out the string literal's terminating
    // zero.
    static const unsigned char garbage[] = "\x13\x37\xC0\xFF\xEE Version is not here, just noise\n\x01\x02";
    const util::EmbeddedFile bad[] = {{"1.dat", garbage, garbage + sizeof garbage - 1}};
    // Registering a new 1.dat entry hides the shipped one. The shipped bytes are put back at the
    // end so later tests read the real file again.
    util::ResourceArchive::registerEmbedded(bad, 1);
    std::unique_ptr<GameState> state;
    testing::internal::CaptureStdout();
    try {
        ConfigLoader::loadConfigFile(state, "1.dat");
        ADD_FAILURE() << "corrupted configuration accepted";
    } catch (const IllegalStateError& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading: 1.dat\n");
    const util::EmbeddedFile good[] = {{"1.dat", keep.data(), keep.data() + keep.size()}};
    util::ResourceArchive::registerEmbedded(good, 1);
    // After restoring, the same loader call succeeds on the shipped bytes.
    EXPECT_EQ(ConfigLoader::loadConfigFile(state, "1.dat"), "1.0");
}

TEST(ShippedFlavorText, FiftyJournalEntries) {
    auto location = util::ResourceArchive::findEmbedded("flavortext.cfg");
    ASSERT_TRUE(location);
    auto bytes = location->readAll();
    // 21 is the length of the expected header line.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 21), "# Quorvel Flavor Text");
    FlavorText::clear();
    FlavorText::load(location);
    for (int n = 1; n <= 50; ++n) {
        auto text = FlavorText::getTextForLevel(n);
        ASSERT_TRUE(text) << n;
        EXPECT_FALSE(text->empty());
        // Fits the loading page's text box at its default size with room to spare.
        EXPECT_LE(text->size(), 260u) << n;
        size_t breakAt = text->find("\n\n");
        // Levels 1, 11, 21, 31 and 41 open a locale; all other entries are a single paragraph.
        if (n % 10 == 1) {
            // The first entry of each locale opens with a date-and-place line and an empty line.
            ASSERT_NE(breakAt, std::string::npos) << n;
            std::string heading = text->substr(0, breakAt);
            EXPECT_NE(heading.find("19"), std::string::npos) << heading;
            EXPECT_NE(heading.find(" - "), std::string::npos) << heading;
        } else {
            EXPECT_EQ(breakAt, std::string::npos) << n;
        }
    }
    EXPECT_FALSE(FlavorText::getTextForLevel(51).has_value());
    // Clears the loaded text so later tests start without it.
    FlavorText::clear();
}
