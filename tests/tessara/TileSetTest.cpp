/*
 * Checks tiles, tile instances and tile sets. It covers their binary records, which the tests
 * build byte by byte with putInt and putString and compare with what write produces, along with
 * equality and hashes. It also covers the animation instances an instance keeps for its own
 * alternative and for each of its 30 transition slots, merging one set into another, where
 * drawTile places a tile, and the random choice of alternatives. Fake drawables log each draw, and
 * real textures registered under the tls_ prefix are removed after each test. One test replaces
 * TessaraConstants' uniform source, and TearDown resets it to a fixed-seed engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/TilesSupport.h"
#include "tessara/TessaraConstants.h"
#include "tessara/Tile.h"
#include "tessara/TileInstance.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;
using drawable::DefaultAnimation;
using drawable::Drawable;
using drawable::TextureRef;

std::shared_ptr<Tile> tileOf(const std::string& name, int priority, std::vector<std::shared_ptr<Drawable>> alts) {
    auto t = std::make_shared<Tile>(name);
    t->setPriority(priority);
    for (auto& d : alts) t->addDrawable(d);
    return t;
}

// A two-frame animation of fakes named a0 and a1.
std::shared_ptr<DefaultAnimation> animated() {
    return std::make_shared<DefaultAnimation>(std::vector<std::shared_ptr<Drawable>>{fake("a0"), fake("a1")});
}

class TileSetTest : public ClockTest {
protected:
    // Removing by prefix also catches textures that a read put back into the manager, not only
    // those a test added itself.
    void TearDown() override {
        for (const auto& n : TextureManager::getNames())
            if (n.rfind("tls_", 0) == 0) TextureManager::removeTexture(n);
        // The random test's source refers to its own locals: put an ordinary one back.
        TessaraConstants::setUniformSource([] {
            // Seeded once with 7, the engine gives the same sequence in every run.
            static std::mt19937_64 engine(7);
            return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
        });
        ClockTest::TearDown();
    }
};

TEST_F(TileSetTest, TileRecordsAndCounts) {
    Tile t("floor");
    t.setPriority(-2);
    // An empty tile is written as its name, its priority and an alternative count of 0.
    Bytes empty = writeBytes([&](auto& out) { t.write(out); });
    Bytes expected;
    putString(expected, "floor");
    putInt(expected, -2);
    putInt(expected, 0);
    EXPECT_EQ(empty, expected);
    auto back = readFrom(empty, [](auto& in) { return Tile::read(in); });
    EXPECT_EQ(back->numDrawables(), 0);
    EXPECT_EQ(back->getPriority(), -2);

    // A count below 0 means no alternatives too; the tile is written back with 0.
    Bytes negative;
    // The same record, but with a count of -3 instead of 0.
    putString(negative, "floor");
    putInt(negative, -2);
    putInt(negative, -3);
    auto none = readFrom(negative, [](auto& in) { return Tile::read(in); });
    EXPECT_EQ(none->numDrawables(), 0);
    EXPECT_EQ(writeBytes([&](auto& out) { none->write(out); }), expected);

    // Copying a tile copies its list of alternatives, so adding to the copy leaves orig at one.
    // Both lists still hold the same drawable object, a.
    auto a = fake("x");
    Tile orig("w");
    orig.addDrawable(a);
    Tile copy(orig);
    copy.addDrawable(fake("y"));
    EXPECT_EQ(orig.numDrawables(), 1);
    EXPECT_EQ(copy.getDrawable(0), a);
    EXPECT_THROW(orig.getDrawable(1), IndexError);
    EXPECT_THROW(orig.removeDrawable(-1), IndexError);
    // Equality compares the alternatives. Once the lists match again, the equal tiles also hash
    // alike.
    EXPECT_FALSE(orig == copy);
    copy.removeDrawable(1);
    EXPECT_TRUE(orig == copy);
    EXPECT_EQ(orig.hashCode(), copy.hashCode());
}

TEST_F(TileSetTest, InstancesEqualityAndAnimationSlots) {
    // The type defaults to TYPE_TILE, and equality compares name, index and type.
    EXPECT_TRUE(TileInstance("floor", 2).equals(TileInstance("floor", 2, TileInstance::TYPE_TILE)));
    EXPECT_FALSE(TileInstance("floor", 2).equals(TileInstance("floor", 3)));
    EXPECT_FALSE(TileInstance("floor", 2).equals(TileInstance("floor", 2, TileInstance::TYPE_TRANSITION)));
    EXPECT_EQ(TileInstance("floor", 2).hashCode(), TileInstance("floor", 2).hashCode());

    TileSet set(32, 32);
    set.addPrimary(tileOf("flooded", 0, {fake("f"), animated()}));
    set.addTransition("flooded", tileOf("t", 0, {animated()}), TessaraConstants::CORNERS, 15);
    TileInstance still("flooded", 0);
    // Before createAnimationInstance, all 30 slots report index 0 and no animation, and slot 30 is
    // out of range.
    for (int s = 0; s < 30; ++s) {
        EXPECT_EQ(still.getTransitionIndex(s), 0);
        EXPECT_EQ(still.getTransitionAnimationInstance(s), nullptr);
    }
    EXPECT_FALSE(still.hasAnimation());
    EXPECT_THROW(still.getTransitionIndex(30), IndexError);
    // Alternative 0 is the still fake f, so the tile itself gets no animation. The animated corner
    // transition for mask 15 fills slot 15 + 15 - 1 = 29.
    still.createAnimationInstance(set);
    EXPECT_EQ(still.getAnimationInstance(), nullptr);
    EXPECT_NE(still.getTransitionAnimationInstance(29), nullptr);
    for (int s = 0; s < 29; ++s) EXPECT_EQ(still.getTransitionAnimationInstance(s), nullptr);
    EXPECT_TRUE(still.hasAnimation());
    // Instances set, replaced and taken slot by slot are followed.
    still.setTransitionAnimationInstance(3, animated()->createAnimationInstance());
    // hasAnimation stays true while any slot holds an instance. Clearing 29 leaves 3, and
    // replacing then clearing 3 leaves none.
    still.setTransitionAnimationInstance(29, nullptr);
    EXPECT_TRUE(still.hasAnimation());
    still.setTransitionAnimationInstance(3, animated()->createAnimationInstance());
    still.setTransitionAnimationInstance(3, nullptr);
    EXPECT_FALSE(still.hasAnimation());
    // Clearing all slots also drops the instances that createAnimationInstance made.
    still.createAnimationInstance(set);
    still.clearAllTransitionAnimationInstances();
    EXPECT_FALSE(still.hasAnimation());
    // A new name brings its hash along.
    still.setName("floor");
    EXPECT_EQ(still.hashCode(), TileInstance("floor", 0).hashCode());
    EXPECT_EQ(still.getNameHash(), TileInstance("floor", 0).getNameHash());

    TileSet edges(32, 32);
    edges.addPrimary(tileOf("flooded", 0, {fake("f")}));
    // Edge mask 1 lands in slot 0, and slot 29 stays empty.
    edges.addTransition("flooded", tileOf("t", 0, {animated()}), TessaraConstants::EDGES, 1);
    TileInstance e("flooded", 0);
    e.createAnimationInstance(edges);
    EXPECT_NE(e.getTransitionAnimationInstance(0), nullptr);
    EXPECT_EQ(e.getTransitionAnimationInstance(29), nullptr);

    // Alternative 1 is the animation itself, so the instance gets its own animation.
    TileInstance moving("flooded", 1);
    moving.createAnimationInstance(set);
    EXPECT_NE(moving.getAnimationInstance(), nullptr);

    TileSet four(32, 32);
    four.addPrimary(tileOf("floor", 0, {fake("0"), fake("1"), fake("2"), fake("3")}));
    // Index 4 of four alternatives throws rather than being skipped.
    TileInstance tooFar("floor", 4);
    EXPECT_THROW(tooFar.createAnimationInstance(four), IndexError);
    // A name the set lacks yields no animation and no error.
    TileInstance unknown("nothing", 9);
    unknown.createAnimationInstance(four);
    EXPECT_FALSE(unknown.hasAnimation());
}

TEST_F(TileSetTest, EmptyFileIsTwentyOneBytesAndAnyNonZeroFlagIsIsometric) {
    // Width and height as ints, one isometric byte, then three counts of zero for primaries,
    // transitions and textures: 4 + 4 + 1 + 12 = 21 bytes.
    Bytes file;
    putInt(file, 32);
    putInt(file, 48);
    file.push_back(7);
    putInt(file, 0);
    putInt(file, 0);
    putInt(file, 0);
    auto set = readFrom(file, [](auto& in) { return TileSet::read(in); });
    EXPECT_TRUE(set->isIsometric());
    EXPECT_EQ(set->getDefaultTileHeight(), 48);
    Bytes back = writeBytes([&](auto& out) { set->write(out); });
    ASSERT_EQ(back.size(), 21u);
    // Byte 8 is the flag: read as 7, it is written back as 1.
    file[8] = 1;
    EXPECT_EQ(back, file);
}

TEST_F(TileSetTest, HandMadeFileWithATransitionReadsAndWritesBackByteForByte) {
    Bytes file;
    putInt(file, 32);
    putInt(file, 24);
    file.push_back(0);
    putInt(file, 1);  // one primary
    putString(file, "floor");
    putInt(file, 2);
    putInt(file, 0);
    putInt(file, 1);  // one transition: key (primary, type, mask), then its tile
    putString(file, "floor");
    putInt(file, TessaraConstants::CORNERS);
    putInt(file, 3);
    putString(file, "floor_ne_nw");
    putInt(file, 4);
    putInt(file, 0);
    putInt(file, 0);  // no textures
    auto set = readFrom(file, [](auto& in) { return TileSet::read(in); });
    EXPECT_EQ(set->getDefaultTileWidth(), 32);
    EXPECT_EQ(set->getDefaultTileHeight(), 24);
    EXPECT_EQ(set->getPrimary("floor")->getPriority(), 2);
    auto corner = set->getTransition("floor", Point(TessaraConstants::CORNERS, 3));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->getName(), "floor_ne_nw");
    EXPECT_EQ(corner->getPriority(), 4);
    // The key's type is part of the lookup, so edges with the same mask find nothing. A
    // transition's tile does not count as a primary.
    EXPECT_FALSE(set->hasTransition("floor", TessaraConstants::EDGES, 3));
    EXPECT_FALSE(set->hasTile("floor_ne_nw"));
    EXPECT_EQ(writeBytes([&](auto& out) { set->write(out); }), file);
}

TEST_F(TileSetTest, MergeNumbersTheOtherSetsTilesInItsOrder) {
    TileSet mismatch(32, 32);
    TileSet iso(32, 32);
    iso.setIsometric(true);
    TileSet tall(32, 48);
    tall.addPrimary(tileOf("x", 0, {}));
    // Sets merge only when their tile sizes and isometric flags are equal. A refused merge leaves
    // both sets as they were.
    EXPECT_FALSE(iso.add(mismatch));
    EXPECT_FALSE(mismatch.add(tall));
    EXPECT_EQ(mismatch.numPrimaries(), 0);
    EXPECT_EQ(tall.getPrimary("x")->getPriority(), 0);

    TileSet locale(32, 32);
    for (int i = 0; i < 5; ++i) locale.addPrimary(tileOf("l" + std::to_string(i), 100 + i, {}));
    TileSet generic(32, 32);
    generic.addPrimary(tileOf("flood", 0, {}));
    generic.addPrimary(tileOf("flooded", 0, {}));
    generic.addTransition("flood", tileOf("t1", 9, {}), TessaraConstants::CORNERS, 3);
    generic.addTransition("floor", tileOf("t2", 9, {}), TessaraConstants::EDGES, 1);
    TileSet again(32, 32);
    again.addPrimary(tileOf("a", 0, {}));
    again.add(locale);

    // Each incoming primary gets the receiving set's primary count at that moment, whatever its
    // own priority: locale has five, so flood gets 5 and flooded 6. A transition takes its
    // primary's new priority, and a transition whose primary the other set lacks is not brought
    // over.
    ASSERT_TRUE(locale.add(generic));
    EXPECT_EQ(locale.getPrimary("flood")->getPriority(), 5);
    EXPECT_EQ(locale.getPrimary("flooded")->getPriority(), 6);
    EXPECT_EQ(locale.getTransition("flood", TessaraConstants::CORNERS, 3)->getPriority(), 5);
    EXPECT_FALSE(locale.hasTransition("floor", TessaraConstants::EDGES, 1));
    // Shared by reference: the other set sees the new priorities.
    EXPECT_EQ(generic.getPrimary("flooded")->getPriority(), 6);
    EXPECT_EQ(locale.getAllTileNames(), (std::vector<std::string>{"l0", "l1", "l2", "l3", "l4", "flood", "flooded"}));

    TileSet withFlood(32, 32);
    for (const char* n : {"flood", "b", "c", "d", "e"}) withFlood.addPrimary(tileOf(n, 0, {}));
    TileSet gen2(32, 32);
    gen2.addPrimary(tileOf("flood", 0, {}));
    gen2.addPrimary(tileOf("flooded", 0, {}));
    // A tile whose name already exists replaces the receiving set's own without raising the count.
    // So flood takes 5, and flooded, arriving while there are still five, also gets 5.
    ASSERT_TRUE(withFlood.add(gen2));
    EXPECT_EQ(withFlood.getPrimary("flood")->getPriority(), 5);
    EXPECT_EQ(withFlood.getPrimary("flooded")->getPriority(), 5);
    EXPECT_EQ(withFlood.getPrimary("flood"), gen2.getPrimary("flood"));

    TileSet onlyTrans(32, 32);
    // A transition for a name with no primary adds no tile, but it counts as a transition.
    onlyTrans.addTransition("exit", tileOf("t", 0, {}), 0, 1);
    EXPECT_FALSE(onlyTrans.hasTile("exit"));
    EXPECT_TRUE(onlyTrans.hasAnyTransitions());
}

TEST_F(TileSetTest, DrawTileSitsOnTheCellsBottomEdge) {
    TileSet set(32, 32);
    auto t = tileOf("tall", 0, {fake("T", 32, 48)});
    struct Case {
        float scale;
        int y;
    };
    // Scaled sizes beyond the int range stop at its ends (a tall tile then sits at y itself).
    const float inf = std::numeric_limits<float>::infinity();
    // The 48-high picture rises 48 - 32 = 16 above the cell at scale 1 (100 - 16 = 84), 24 - 16 =
    // 8 at 0.5 (92), and about 11 at 0.7 (89). At 5e7, the height of 2.4e9 stops at INT32_MAX
    // while the cell's 1.6e9 fits, so y = 100 - (INT32_MAX - 1600000000).
    for (Case c : {Case{1.0f, 84}, Case{0.5f, 92}, Case{0.7f, 89}, Case{inf, 100}, Case{-inf, 100},
                   Case{std::nanf(""), 100}, Case{5e7f, 100 - INT32_MAX + 1600000000}}) {
        set.drawTile(800, 600, *t, 10, 100, 0, c.scale);
        EXPECT_EQ(drawLog().back().y, c.y) << c.scale;
        EXPECT_EQ(drawLog().back().x, 10);
        if (!std::isnan(c.scale)) {
            // An unscaled draw is logged with scale 0.
            EXPECT_EQ(drawLog().back().scale, c.scale == 1.0f ? 0.0f : c.scale);
        }
    }
    // There is no alternative 1 yet. After a null is added, index 1 exists but is null, which
    // gives NullError instead.
    EXPECT_THROW(set.drawTile(800, 600, *t, 0, 0, 1, 1.0f), IndexError);
    t->addDrawable(nullptr);
    EXPECT_THROW(set.drawTile(800, 600, *t, 0, 0, 1, 1.0f), NullError);
    size_t before = drawLog().size();
    // A name the set lacks draws nothing.
    set.drawTile(800, 600, TileInstance("absent", 0), 0, 0);
    EXPECT_EQ(drawLog().size(), before);
}

Bytes sampleTileSet() {
    // The tiles use tls_a five times: twice in floor, once inside wall's animation, once in
    // wall_edge; floor also uses tls_b once.
    TextureManager::addTexture("tls_a", solidGrid(8, 8, rgba(1, 2, 3)));
    TextureManager::addTexture("tls_b", solidGrid(8, 16, rgba(4, 5, 6)));
    TileSet set(8, 8);
    auto ref = std::make_shared<TextureRef>("tls_a");
    set.addPrimary(tileOf("floor", 0, {ref, ref, std::make_shared<TextureRef>("tls_b")}));
    set.addPrimary(
        tileOf("wall", 3, {std::make_shared<DefaultAnimation>(std::vector<std::shared_ptr<Drawable>>{ref})}));
    set.addTransition("wall", tileOf("wall_edge", 3, {ref}), TessaraConstants::EDGES, 6);
    return writeBytes([&](auto& out) { set.write(out); });
}

TEST_F(TileSetTest, FileRoundTripWritesATextureOncePerUse) {
    Bytes file = sampleTileSet();
    // tls_a is removed before reading, and the read registers it again from the file.
    TextureManager::removeTexture("tls_a");
    auto set = readFrom(file, [](auto& in) { return TileSet::read(in); });
    EXPECT_TRUE(TextureManager::contains("tls_a"));
    EXPECT_EQ(set->getAllTileNames(), (std::vector<std::string>{"floor", "wall"}));
    EXPECT_EQ(set->getTransition("wall", 0, 6)->getName(), "wall_edge");
    std::vector<std::string> names;
    for (const auto& [n, t] : set->getPrimaries()) t->appendTextureNames(names);
    for (const auto& [k, t] : set->getTransitions()) t->appendTextureNames(names);
    // Primaries come first, then transitions; each texture is listed as often as a tile uses it.
    EXPECT_EQ(names, (std::vector<std::string>{"tls_a", "tls_a", "tls_b", "tls_a", "tls_a"}));
    EXPECT_EQ(writeBytes([&](auto& out) { set->write(out); }), file);

    // unload removes the textures that the set's tiles use.
    set->unload();
    EXPECT_FALSE(TextureManager::contains("tls_a"));
    EXPECT_FALSE(TextureManager::contains("tls_b"));
}

TEST_F(TileSetTest, DamagedTileSetsFailWithClearErrors) {
    Bytes file = sampleTileSet();
    // Every cut prefix of a valid file, the empty one included, must fail with IOError or
    // FormatError.
    for (size_t len = 0; len < file.size(); ++len) {
        Bytes cut(file.begin(), file.begin() + ptrdiff_t(len));
        try {
            readFrom(cut, [](auto& in) { return TileSet::read(in); });
            ADD_FAILURE() << "read " << len << " bytes without error";
        } catch (const IOError&) {
        } catch (const FormatError&) {
        }
    }
    // A huge alternative count with nothing behind it ends at the end of the input.
    Bytes huge;
    putInt(huge, 8);
    putInt(huge, 8);
    huge.push_back(0);
    putInt(huge, 1);
    putString(huge, "floor");
    putInt(huge, 0);
    putInt(huge, 0x7FFFFFFF);
    EXPECT_THROW(readFrom(huge, [](auto& in) { return TileSet::read(in); }), IOError);
    // badTag replaces the huge count with 1, then gives 3 as the alternative's kind.
    Bytes badTag = huge;
    badTag.resize(badTag.size() - 4);
    putInt(badTag, 1);
    putInt(badTag, 3);  // particle generators are not drawables this engine reads
    EXPECT_THROW(readFrom(badTag, [](auto& in) { return TileSet::read(in); }), IOError);
}

TEST_F(TileSetTest, RandomPrimaryTileChoosesEveryAlternativeAndTransition) {
    TileSet set(32, 32);
    auto floor = tileOf("floor", 0, {fake("0"), fake("1"), fake("2"), fake("3")});
    set.addPrimary(floor);
    set.addTransition("floor", tileOf("t", 0, {fake("a"), fake("b"), fake("c")}), TessaraConstants::CORNERS, 2);
    // With u fixed at 0.99, every choice takes the last option: alternative 3 of 4 and, in slot 15
    // + 2 - 1 = 16, index 2 of the transition's three. Slot 15 has no transition and keeps 0.
    double u = 0.99;
    TessaraConstants::setUniformSource([&] { return u; });
    auto inst = TessaraConstants::createRandomPrimaryTile(*floor, set);
    EXPECT_EQ(inst->getName(), "floor");
    EXPECT_EQ(inst->getType(), TileInstance::TYPE_TILE);
    EXPECT_EQ(inst->getIndex(), 3);
    EXPECT_EQ(inst->getTransitionIndex(16), 2);
    EXPECT_EQ(inst->getTransitionIndex(15), 0);
    // Alternative 3 is a still fake, so no animation instance is made.
    EXPECT_EQ(inst->getAnimationInstance(), nullptr);
    // With u at 0, the first alternative is chosen.
    u = 0.0;
    EXPECT_EQ(TessaraConstants::createRandomPrimaryTile(*floor, set)->getIndex(), 0);
}

}  // namespace
}  // namespace quorvel::test
