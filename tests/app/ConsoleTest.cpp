/*
 * Checks the console's static helpers: parse turns typed text into a command kind and level,
 * levelBefore finds the level and cycle one step before a display level, isEnabled reads the
 * letmebendit setting, and split breaks text at spaces. A Capture handler on the shared app logger
 * collects every logged line, so each parse case can check whether exactly one line was logged and
 * what it said.
 */
#include <gtest/gtest.h>

#include "app/Console.h"
#include "game/UserSettings.h"
#include "logging/AppLog.h"
#include "logging/Handler.h"
#include "logging/SimpleFormatter.h"

using namespace quorvel;
using app::Console;
using Kind = Console::Command::Kind;

namespace {

// Keeps each published line in order; flush and close have nothing to do.
struct Capture : logging::Handler {
    Capture() : logging::Handler(logging::Level::ALL, std::make_shared<logging::QVLogFormatter>()) {}
    void publish(const std::string& text) override { lines.push_back(text); }
    void flush() override {}
    void close() override {}
    std::vector<std::string> lines;
};

}  // namespace

TEST(ConsoleTest, CommandsWordsCapitalsAndBadNumbers) {
    auto capture = std::make_shared<Capture>();
    // The handler is removed again at the end, because the logger outlives the test.
    logging::appLogger().addHandler(capture);
    struct Case {
        const char* text;
        Kind kind;
        int level;
        const char* log;  // a fragment of the one line logged, or none
    };
    // Words match in any case, and words after the first are ignored except for the level. A tab
    // separates, and levels 2 to 10000 pass. A level of 1, a negative level or no level fails
    // silently; two spaces, words or values past 10000 log a number error. A leading space makes
    // the command unknown.
    const Case cases[] = {
        {"grabsomeapples", Kind::AddLives, 0, nullptr},
        {"GrabSomeApples now", Kind::AddLives, 0, nullptr},
        {"SPINROBOTSPIN", Kind::Bot, 0, nullptr},
        {"runuptheladder 7", Kind::GotoLevel, 7, nullptr},
        {"RunUpTheLadder\t12", Kind::GotoLevel, 12, nullptr},
        {"runuptheladder 2", Kind::GotoLevel, 2, nullptr},
        {"runuptheladder 10000", Kind::GotoLevel, 10000, nullptr},
        {"runuptheladder 1", Kind::None, 0, nullptr},
        {"runuptheladder -4", Kind::None, 0, nullptr},
        {"runuptheladder", Kind::None, 0, nullptr},
        {"runuptheladder  7", Kind::None, 0, "Number Format exception trying to parse cheat code: "},
        {"runuptheladder seven", Kind::None, 0, "Number Format exception trying to parse cheat code: "},
        {"runuptheladder 10001", Kind::None, 0, "Number Format exception trying to parse cheat code: "},
        {"runuptheladder 99999999999", Kind::None, 0, "Number Format exception trying to parse cheat code: "},
        {"fly away", Kind::None, 0, "unknown console command: fly away"},
        {" grabsomeapples", Kind::None, 0, "unknown console command:  grabsomeapples"},
        {"   ", Kind::None, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared per case, so the count below holds only what this parse logged.
        capture->lines.clear();
        Console::Command command = Console::parse(c.text);
        EXPECT_EQ(command.kind, c.kind) << c.text;
        EXPECT_EQ(command.level, c.level) << c.text;
        if (c.log) {
            ASSERT_EQ(capture->lines.size(), 1u) << c.text;
            EXPECT_NE(capture->lines[0].find(c.log), std::string::npos) << capture->lines[0];
        } else {
            EXPECT_TRUE(capture->lines.empty()) << c.text;
        }
    }
    logging::appLogger().removeHandler(capture);
}

TEST(ConsoleTest, LevelJumpLandsOnTheShownLevel) {
    // The skip after the jump moves on one level: (level, cycle) + 1 must be display level n.
    for (int maxLevels : {20, 50}) {
        for (int n : {2, 7, 19, 20, 21, 45, 49, 50, 51, 52, 99, 100, 101, 10000}) {
            // Example with 20 levels: n = 45 gives level 4 of cycle 3; plus one is level 5, and (3
            // - 1) * 20 + 5 = 45.
            Console::LevelAndCycle before = Console::levelBefore(n, maxLevels);
            ASSERT_GE(before.level, 1);
            ASSERT_LE(before.level, maxLevels);
            int level = before.level + 1;
            int cycle = before.cycle;
            // Wraps to the next cycle: for n = 21 of 20, level 20 of cycle 1 becomes level 1 of
            // cycle 2.
            if (level > maxLevels) {
                level = 1;
                ++cycle;
            }
            EXPECT_EQ((cycle - 1) * maxLevels + level, n) << n << " of " << maxLevels;
        }
    }
    EXPECT_EQ(Console::levelBefore(7, 20).level, 6);
    EXPECT_EQ(Console::levelBefore(45, 20).level, 4);
    EXPECT_EQ(Console::levelBefore(45, 20).cycle, 3);
}

TEST(ConsoleTest, EnabledOnlyByTheValueOne) {
    // "01" enables while "true" and "2" do not, so the value is read as the number one.
    for (auto [value, enabled] : {std::pair{"1", true}, std::pair{"true", false}, std::pair{"2", false},
                                  std::pair{"01", true}, std::pair{"", false}}) {
        game::UserSettings::clear();
        game::UserSettings::setSettingAsString("letmebendit", value);
        EXPECT_EQ(Console::isEnabled(), enabled) << value;
    }
    game::UserSettings::clear();
    EXPECT_FALSE(Console::isEnabled());
}

TEST(ConsoleTest, SplitKeepsEmptyWordsBetweenSpaces) {
    // Each extra space leaves an empty word, but trailing spaces and text of only spaces and tabs
    // leave none.
    EXPECT_EQ(Console::split("a  b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Console::split(" a"), (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(Console::split("a b  "), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Console::split("").empty());
    EXPECT_TRUE(Console::split(" \t").empty());
}
