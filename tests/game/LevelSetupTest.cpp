#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

using namespace enginetest;

namespace {

class LevelSetup : public EngineFixture {};

}  // namespace

// The maze set-up places the level's own exit letters plus the exits that the previous level's
// exit granted or took away. Level 2 of the test table names "ADE".
TEST_F(LevelSetup, ExitsFollowTheLevelLettersAndThePreviousExitsBonus) {
    struct Range {
        int lo;
        int hi;
    };
    struct Case {
        const char* name;
        int previousExit;          // the exit type taken on level 1
        std::vector<Range> types;  // farthest exit first
    };
    const Range a{1, 4}, c{11, 11}, d{12, 14}, e{15, 18};
    const Case cases[] = {
        {"no bonus", 0, {a, d, e}},
        {"A4: two more exits, both C", 4, {a, c, c, d, e}},
        {"E3: one exit less, the best letter goes", 17, {d, e}},
    };
    for (const auto& k : cases) {
        setupLevel(1);
        state.processExitType(k.previousExit);
        state.nextLevel();
        state.prepareNewLevel();
        engine.setupMaze(state);
        const auto& exits = maze().getEndCells();
        ASSERT_EQ(exits.size(), k.types.size()) << k.name;
        for (size_t i = 0; i < exits.size(); ++i) {
            EXPECT_GE(exits[i]->getExitType(), k.types[i].lo) << k.name << " exit " << i;
            EXPECT_LE(exits[i]->getExitType(), k.types[i].hi) << k.name << " exit " << i;
            EXPECT_NE(exits[i], maze().getStartCell()) << k.name;
        }
        EXPECT_EQ(maze().getStartCell(), &cell(0, 0)) << k.name;
    }
}
