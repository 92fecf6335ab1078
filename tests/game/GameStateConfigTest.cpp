/*
 * Loads a key=value settings text into a GameState and checks what its getters return: global
 * values, per-level values, exit groups, bonus codes and the maze sizes that follow from the
 * difficulty setting. The GameStateConfig fixture clears the user settings and then initializes
 * one state from kConfig before each test, so every test in it reads the same parsed table. The
 * tests without the fixture build their own inputs, including a stream whose every read throws, to
 * check how missing and failing input is reported.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "game/GameState.h"
#include "game/UserSettings.h"
#include "util/EncryptedInputStream.h"
#include "util/Errors.h"

using namespace quorvel;
using quorvel::game::GameState;
using K = quorvel::game::GameStateConstants;

namespace {

// Mixes valid, malformed and absent entries on purpose: level 2 holds non-numeric or padded
// values, level 9 has no keys at all, and E1_BonusLives is present but unparsable.
const char* kConfig =
    "Version=2.5b\n"
    "DefaultMaxLives=3\nDefaultMaxLevels=20\n"
    "FirstExtraLifePoints=1000\nExtraLifePointsIncrement=500\nExtraLifePointsCap=2000\n"
    "PointsCountdownSpeed=0.05\nDefaultUserSpeed=4.5\nDefaultFloodDelay=9000000000\n"
    "LevelTileSet_1=Temple\nLevelTileSet_2=volcano\nLevelTileSet_3=PRISON\n"
    "LevelSize_1=5\nLevelPoints_1=700\nLevelExits_1=AABE\nLevelExits_2=aB\nLevelExits_3=\n"
    "LevelExits_4=A\xC9"  // E-acute in ISO 8859-1
    "B\n"
    "LevelExits_5=A\\uD83D\\uDE00E\n"  // one character of two code units
    "LevelChallenge_1=Torch::Snow\nFloodSpeed_1=1.75\n"
    "LevelSize_2=five\nLevelPoints_2=7 \nFloodSpeed_2=fast\n"
    "A1_BonusPointMultiplier=3.0\nA2_BonusFloodDelay=6000\nA4_BonusExits=2\nB6_BonusUserSpeed=1.5\n"
    "B3_BonusLevelPoints=200\nE2_BonusLevelPoints=-200\nD2_BonusExits=-1\nB1_BonusLives=1\n"
    "E1_BonusLives=x\n";

// Each test gets a fresh state parsed from kConfig, with the user settings cleared before and
// after so that a difficulty left by one test cannot reach the next.
class GameStateConfig : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are cleared before parsing so that nothing set earlier affects what
        // initialize reads.
        game::UserSettings::clear();
        std::istringstream in(kConfig);
        EXPECT_EQ(state.initialize(in), "2.5b");
    }
    void TearDown() override { game::UserSettings::clear(); }
    GameState state;
};

// Fails every read, as a broken file would.
class FailingBuf : public std::streambuf {
protected:
    // Throwing from underflow makes the first read of any istream on this buffer fail, which is
    // what the I/O error test relies on.
    int_type underflow() override { throw std::ios_base::failure("disk on fire"); }
};

}  // namespace

TEST_F(GameStateConfig, GlobalValues) {
    EXPECT_EQ(state.getMaxLives(), 3);
    EXPECT_EQ(state.getMaxLevels(), 20);
    EXPECT_EQ(state.getFirstExtraLifePoints(), 1000);
    EXPECT_EQ(state.getExtraLifePointsIncrement(), 500);
    EXPECT_EQ(state.getExtraLifePointsCap(), 2000);
    EXPECT_DOUBLE_EQ(state.getPointsCountdownSpeed(), 0.05);
    EXPECT_DOUBLE_EQ(state.getDefaultUserSpeed(), 4.5);
    EXPECT_EQ(state.getDefaultFloodDelay(), 9000000000LL);  // a long, beyond 32 bits
}

TEST_F(GameStateConfig, LevelValues) {
    EXPECT_EQ(state.getLevelTileSet(1), K::TILESET_TEMPLE);
    EXPECT_EQ(state.getLevelTileSet(2), K::TILESET_JUNGLE);  // unknown name
    EXPECT_EQ(state.getLevelTileSet(3), K::TILESET_PRISON);
    EXPECT_EQ(state.getLevelSize(1), 5);
    EXPECT_EQ(state.getLevelPoints(1), 700);
    EXPECT_DOUBLE_EQ(state.getFloodSpeed(1), 1.75);
    EXPECT_EQ(state.getLevelChallenge(1), "Torch::Snow");
    EXPECT_FALSE(state.getLevelChallenge(2).has_value());

    EXPECT_EQ(state.getLevelExits(1), 4);
    // AABE maps each upper-case letter to its distance from A, so A is 0, B is 1 and E is 4; index
    // 4 is past the four exits and gives -1.
    const int groups[] = {0, 0, 1, 4, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state.getExitType(1, i), groups[i]) << i;
    // A negative index gives -1, the same value as an index past the end.
    EXPECT_EQ(state.getExitType(1, -1), -1);
    EXPECT_EQ(state.getLevelExits(2), 2);
    EXPECT_EQ(state.getExitType(2, 0), -1);  // lower case is no group
    EXPECT_EQ(state.getExitType(2, 1), 1);
    EXPECT_EQ(state.getLevelExits(3), 0);
    // Letters are characters, not bytes of the stored text.
    EXPECT_EQ(state.getLevelExits(4), 3);
    // Only the plain upper-case letters count as groups; the accented character in the second
    // position gives -1.
    const int accented[] = {0, -1, 1, -1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state.getExitType(4, i), accented[i]) << i;
    EXPECT_EQ(state.getLevelExits(5), 4);
    // The two escaped code units take two positions and both give -1, so A and E land at 0 and 3
    // and the count is 4.
    const int astral[] = {0, -1, -1, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state.getExitType(5, i), astral[i]) << i;
}

TEST_F(GameStateConfig, MissingAndMalformedValuesFail) {
    // Level 9 has no keys, so every per-level getter throws ConfigurationError rather than
    // returning a default.
    EXPECT_THROW(state.getLevelSize(9), ConfigurationError);
    EXPECT_THROW(state.getLevelTileSet(9), ConfigurationError);
    EXPECT_THROW(state.getLevelExits(9), ConfigurationError);
    EXPECT_THROW(state.getExitType(9, 0), ConfigurationError);
    EXPECT_THROW(state.getFloodSpeed(9), ConfigurationError);
    EXPECT_THROW(state.getLevelSize(2), NumberFormatError);
    EXPECT_THROW(state.getLevelPoints(2), NumberFormatError);  // trailing blank
    EXPECT_THROW(state.getFloodSpeed(2), NumberFormatError);
    EXPECT_THROW(state.getBonusLives("E1"), NumberFormatError);  // present but malformed: no default
}

TEST_F(GameStateConfig, BonusesAndTheirDefaults) {
    EXPECT_DOUBLE_EQ(state.getBonusPointMultiplier("A1"), 3.0);
    EXPECT_EQ(state.getBonusFloodDelay("A2"), 6000);
    EXPECT_EQ(state.getBonusExits("A4"), 2);
    EXPECT_DOUBLE_EQ(state.getBonusUserSpeed("B6"), 1.5);
    EXPECT_EQ(state.getBonusLevelPoints("B3"), 200);
    EXPECT_EQ(state.getBonusLevelPoints("E2"), -200);
    EXPECT_EQ(state.getBonusExits("D2"), -1);
    EXPECT_EQ(state.getBonusLives("B1"), 1);
    // Absent keys: the defaults, also for the empty code of exit type 0.
    EXPECT_EQ(state.getBonusLives("A2"), 0);
    // The empty code of exit type 0 builds bare keys such as _BonusPointMultiplier; none is set
    // here, so the multiplier falls back to 1.0 and the others to 0.
    EXPECT_DOUBLE_EQ(state.getBonusPointMultiplier(""), 1.0);
    EXPECT_DOUBLE_EQ(state.getBonusUserSpeed(""), 0.0);
    EXPECT_EQ(state.getBonusLevelPoints(""), 0);
    EXPECT_EQ(state.getBonusFloodDelay(""), 0);
    EXPECT_EQ(state.getBonusExits(""), 0);
}

TEST(GameStateCodes, ExitCodesAndSizes) {
    // Index 0 is the empty code, and indices 1 to 18 follow the letter groups A to E in order.
    const char* codes[] = {"",   "A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "B5",
                           "B6", "C1", "D1", "D2", "D3", "E1", "E2", "E3", "E4"};
    for (int t = 0; t <= 18; ++t) EXPECT_EQ(GameState::getExitCode(t), codes[t]) << t;
    EXPECT_EQ(GameState::getExitCode(-1), "");
    EXPECT_EQ(GameState::getExitCode(19), "");

    struct Case {
        const char* difficulty;  // nullptr: no setting
        int size;
        int side;
    };
    // The side is (size + 5) times 2 with no difficulty, easy or normal, times 3 for hardcore and
    // times 4 for deathwish, in any letter case: size 4 on hardcore gives 9 × 3 = 27.
    const Case cases[] = {
        {nullptr, 5, 20},     {"hardcore", 5, 30}, {"DeathWish", 5, 40}, {nullptr, 3, 16},  {"HARDCORE", 3, 24},
        {"deathwish", 3, 32}, {"hardcore", 4, 27}, {"easy", 5, 20},      {"normal", 0, 10},
    };
    for (const auto& c : cases) {
        game::UserSettings::clear();
        if (c.difficulty) game::UserSettings::setSettingAsString(game::UserSettings::DIFFICULTY, c.difficulty);
        EXPECT_EQ(GameState::convertLevelSizeToWidth(c.size), c.side) << (c.difficulty ? c.difficulty : "none");
        EXPECT_EQ(GameState::convertLevelSizeToHeight(c.size), c.side);
    }
    game::UserSettings::clear();
    // A size this large overflows the side computation, and the call reports it as a
    // ConfigurationError instead of returning a wrapped value.
    EXPECT_THROW(GameState::convertLevelSizeToWidth(INT32_MAX), ConfigurationError);
}

TEST(GameStateInitialize, VersionIsRequiredAndIoErrorsAreReported) {
    GameState state;
    std::istringstream noVersion("DefaultMaxLives=3\n");
    // Version is required: a text without it is rejected even though its other values are valid.
    EXPECT_THROW(state.initialize(noVersion), ConfigurationError);

    // The message of the I/O error itself follows, also through the deciphering stream.
    FailingBuf buf;
    std::istream broken(&buf);
    util::EncryptedInputStream enciphered(broken);
    // The same failing buffer sits under both streams, so the error must pass through the
    // deciphering wrapper unchanged.
    for (std::istream* in : {&broken, static_cast<std::istream*>(&enciphered)}) {
        try {
            state.initialize(*in);
            FAIL();
        } catch (const IllegalStateError& e) {
            const std::string message = e.what();
            // rfind at position 0 matches only at the start, so this checks that the message
            // begins with the prefix.
            EXPECT_EQ(message.rfind("Could not load settings: ", 0), 0u) << message;
            EXPECT_NE(message.find("disk on fire"), std::string::npos) << message;
        }
    }
}
