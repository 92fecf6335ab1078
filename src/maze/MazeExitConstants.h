#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace quorvel::maze {

// Exit types 0 to 18 in the groups A (best rewards) to E (penalties); the level table names
// one group letter per exit and exit placement draws a type from that group.
struct MazeExitConstants {
    // Group letters as the level table codes them; anything else is -1.
    static constexpr int32_t EXIT_TYPE_A = 0;
    static constexpr int32_t EXIT_TYPE_B = 1;
    static constexpr int32_t EXIT_TYPE_C = 2;
    static constexpr int32_t EXIT_TYPE_D = 3;
    static constexpr int32_t EXIT_TYPE_E = 4;

    static constexpr int32_t EXIT_TYPE_A_OFFSET = 1;
    static constexpr int32_t EXIT_TYPE_A_COUNT = 4;
    static constexpr int32_t EXIT_TYPE_B_OFFSET = 5;
    static constexpr int32_t EXIT_TYPE_B_COUNT = 6;
    static constexpr int32_t EXIT_TYPE_C_OFFSET = 11;
    static constexpr int32_t EXIT_TYPE_C_COUNT = 1;
    static constexpr int32_t EXIT_TYPE_D_OFFSET = 12;
    static constexpr int32_t EXIT_TYPE_D_COUNT = 3;
    static constexpr int32_t EXIT_TYPE_E_OFFSET = 15;
    static constexpr int32_t EXIT_TYPE_E_COUNT = 4;

    static constexpr int32_t EXIT_TYPE_DEFAULT = 0;
    static constexpr int32_t EXIT_TYPE_A1 = 1;
    static constexpr int32_t EXIT_TYPE_A2 = 2;
    static constexpr int32_t EXIT_TYPE_A3 = 3;
    static constexpr int32_t EXIT_TYPE_A4 = 4;
    static constexpr int32_t EXIT_TYPE_B1 = 5;
    static constexpr int32_t EXIT_TYPE_B2 = 6;
    static constexpr int32_t EXIT_TYPE_B3 = 7;
    static constexpr int32_t EXIT_TYPE_B4 = 8;
    static constexpr int32_t EXIT_TYPE_B5 = 9;
    static constexpr int32_t EXIT_TYPE_B6 = 10;
    static constexpr int32_t EXIT_TYPE_C1 = 11;
    static constexpr int32_t EXIT_TYPE_D1 = 12;
    static constexpr int32_t EXIT_TYPE_D2 = 13;
    static constexpr int32_t EXIT_TYPE_D3 = 14;
    static constexpr int32_t EXIT_TYPE_E1 = 15;
    static constexpr int32_t EXIT_TYPE_E2 = 16;
    static constexpr int32_t EXIT_TYPE_E3 = 17;
    static constexpr int32_t EXIT_TYPE_E4 = 18;

    static constexpr int32_t EXIT_TYPE_COUNT = 19;

    // The player's label of each exit type, indexed by type.
    static constexpr std::array<const char*, EXIT_TYPE_COUNT> kExitTypeDescriptions = {
        "No Bonus",
        "Level Points Multiplier x3",
        "6 Extra Seconds on Next Level Flood Delay",
        "Bonus 300 Points",
        "2 Extra Exits on Next Level",
        "3 Extra Seconds on Next Level Flood Delay",
        "1 Extra Exit on Next Level",
        "Bonus 200 Points",
        "Level Points Multiplier x2",
        "Bonus 100 Points",
        "Bonus to Speed on Next Level",
        "No Bonus",
        "Level Points Multiplier x1/2",
        "1 Less Exit on Next Level",
        "Minus 100 Points",
        "Level Points Multiplier x1/4",
        "Minus 200 Points",
        "1 Less Exit on Next Level",
        "1 Less Exit on Next Level",
    };

    // The label of an exit type; a type outside 0 to 18 is an IndexError.
    static std::string description(int32_t exitType);
};

}  // namespace quorvel::maze
