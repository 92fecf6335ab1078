/*
 * Checks the project's random generator against fixed expected draws, then checks the shared
 * generator that GameState holds. The first test builds a separate generator for each seed and
 * compares raw 32-bit draws and bounded draws. The second test shows that getRandom throws until
 * seedRandom has been called.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/GameState.h"
#include "util/Errors.h"
#include "util/Random.h"

using namespace quorvel;
using quorvel::game::GameState;
using quorvel::util::Random;

// Reference values worked out from the generator's definition (seed scrambling with
// 0x5DEECE66D, multiplier 0x5DEECE66D, addend 11, 48-bit state).
TEST(Random, ReferenceDraws) {
    struct Case {
        int64_t seed;
        std::vector<int32_t> next32;
    };
    const Case cases[] = {
        {0, {-1155484576, -723955400, 1033096058}},
        {42, {-1170105035, 234785527, -1360544799}},
        {-1, {1155099827, 1887904451, 52699159}},
        {123456789, {-1442945365, -1016548095, 1962592967}},
        {1765702979000LL, {1952962903, -930195577, 622410465}},
    };
    // Each case gets a fresh generator, so the listed values are the first three draws after
    // seeding.
    for (const auto& c : cases) {
        Random r(c.seed);
        for (int32_t expected : c.next32) EXPECT_EQ(r.next(32), expected) << c.seed;
    }

    // ten and pow2 share seed 42 yet give unrelated sequences, because bounds 10 and 16 take
    // different paths through nextInt.
    Random ten(42);
    for (int32_t expected : {0, 3, 8, 4, 0, 5}) EXPECT_EQ(ten.nextInt(10), expected);
    Random pow2(42);  // the power-of-two branch takes the high bits
    for (int32_t expected : {11, 0, 10, 0, 4, 15}) EXPECT_EQ(pow2.nextInt(16), expected);
    Random big(7);
    for (int32_t expected : {1371249164, 20678044, 747989380, 1053566254}) EXPECT_EQ(big.nextInt(1500000000), expected);
    Random rejected(0);  // the first raw draw of seed 0 is rejected for this bound
    EXPECT_EQ(rejected.nextInt(1500000000), 516548029);
}

TEST(Random, SharedGeneratorRanges) {
    // Discarding first makes the throw certain, whatever an earlier test seeded.
    GameState::discardRandom();
    try {
        GameState::getRandom(0, 1);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "Random Number generator not initialized!");
    }
    GameState::seedRandom(2026);
    std::vector<int> swapped;
    // Bounds given high before low still yield values from 2 to 5, as the expected list shows.
    for (int i = 0; i < 8; ++i) swapped.push_back(GameState::getRandom(5, 2));
    EXPECT_EQ(swapped, (std::vector<int>{4, 2, 5, 2, 5, 2, 4, 4}));
    // Equal bounds can only return that one value.
    EXPECT_EQ(GameState::getRandom(7, 7), 7);
    std::vector<int> around;
    for (int i = 0; i < 4; ++i) around.push_back(GameState::getRandom(-3, 3));
    EXPECT_EQ(around, (std::vector<int>{1, 0, 3, 3}));
    // The same seed reproduces the sequence.
    GameState::seedRandom(99);
    // Reseeding with 99 restarts the shared sequence, so the first draw repeats.
    int a = GameState::getRandom().nextInt(1000);
    GameState::seedRandom(99);
    EXPECT_EQ(GameState::getRandom().nextInt(1000), a);
}
