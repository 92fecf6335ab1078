#pragma once
#include <string>
#include <vector>

namespace quorvel::app {

// The hidden console's commands: parsing a typed line, and where the level jump lands.
class Console {
public:
    // Highest level the jump accepts; beyond it the shown level and the speeds would overflow.
    static constexpr int kMaxJumpLevel = 10000;

    struct Command {
        enum class Kind { None, AddLives, GotoLevel, Bot };
        Kind kind = Kind::None;
        int level = 0;  // GotoLevel: the display level to land on (> 1)
    };

    // Whether the user setting enables the console (its value must be the integer 1).
    static bool isEnabled();
    // Lower-cases the text and splits it at every white-space character; a bad or missing level
    // number and unknown words give None (with a warning or a fine log line).
    static Command parse(const std::string& text);
    // The words of a line: split at every white-space character, trailing empty words dropped.
    static std::vector<std::string> split(const std::string& text);

    struct LevelAndCycle {
        int level;
        int cycle;
    };
    // The level and cycle to set so that skipping the level lands on display level n (> 1) of a
    // game with maxLevels levels per cycle.
    static LevelAndCycle levelBefore(int n, int maxLevels);
};

}  // namespace quorvel::app
