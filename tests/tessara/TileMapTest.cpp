/*
 * Checks the tile map against a set of five kinds: p1, p2 and p3 with priorities 1 to 3 (p3 with
 * two alternatives), a still tile 48 pixels high in 32-pixel cells, and an animation whose first
 * frame is equally tall. Fake drawables append each draw to drawLog, which drawnNames reads and
 * empties, so each test compares the names, positions and scales the map drew. TransitionDrawTest
 * adds edge and corner overlays for p2 and p3 and turns them on. The other tests use the 4 by 3
 * map as SetUp builds it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "support/TilesSupport.h"
#include "tessara/TessaraConstants.h"
#include "tessara/TileMap.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;
using drawable::DefaultAnimation;
using drawable::Drawable;

std::shared_ptr<Tile> tileOf(const std::string& name, int priority, std::vector<std::shared_ptr<Drawable>> alts) {
    auto t = std::make_shared<Tile>(name);
    t->setPriority(priority);
    for (auto& d : alts) t->addDrawable(d);
    return t;
}

std::shared_ptr<TileInstance> inst(const std::string& name, int index = 0) {
    return std::make_shared<TileInstance>(name, index);
}

// Takes the names logged since the last call and empties the log, so each check sees only the
// draws made after the one before it.
std::vector<std::string> drawnNames() {
    std::vector<std::string> n;
    for (const auto& c : drawLog()) n.push_back(c.name);
    drawLog().clear();
    return n;
}

class TileMapTest : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        mSet = std::make_shared<TileSet>(32, 32);
        mSet->addPrimary(tileOf("p1", 1, {fake("p1")}));
        mSet->addPrimary(tileOf("p2", 2, {fake("p2")}));
        mSet->addPrimary(tileOf("p3", 3, {fake("p3"), fake("p3b")}));
        mSet->addPrimary(tileOf("tall", 0, {fake("tall", 32, 48)}));
        mSet->addPrimary(tileOf("anim", 0,
                                {std::make_shared<DefaultAnimation>(
                                    std::vector<std::shared_ptr<Drawable>>{fake("a0", 32, 48), fake("a1")})}));
        mMap = std::make_shared<TileMap>(mSet, std::make_shared<SpriteSet>(), 4, 3);
    }
    std::shared_ptr<TileSet> mSet;
    std::shared_ptr<TileMap> mMap;
};

TEST_F(TileMapTest, CellsDrawFromTheLowestPriorityUpNewestFirstAmongEquals) {
    // Added with priorities 3, 1, 2 in that order, they still draw 1, 2, 3.
    mMap->addTile(1, 1, inst("p3"));
    mMap->addTile(1, 1, inst("p1"));
    mMap->addTile(1, 1, inst("p2"));
    mMap->drawTiles(800, 600, 1, 1, 64, 32);
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"p1", "p2", "p3"}));

    mMap->clearTiles(1, 1);
    // Both p3 instances share a priority, so the later one, alternative 1 (logged as p3b), draws
    // first.
    mMap->addTile(1, 1, inst("p3", 0));
    mMap->addTile(1, 1, inst("p3", 1));
    mMap->drawTiles(800, 600, 1, 1, 64, 32);
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"p3b", "p3"}));

    // Removal matches an equal instance by name and index, not the same object. A name that no
    // tile in the cell has removes nothing.
    mMap->removeTile(1, 1, TileInstance("p3", 1));
    EXPECT_EQ(mMap->numTiles(1, 1), 1);
    EXPECT_TRUE(mMap->hasTile(1, 1, "p3"));
    mMap->removeAllTiles(1, 1, "flood");
    EXPECT_EQ(mMap->numTiles(1, 1), 1);
    // setTile leaves only the given instance in the cell, dropping the p3 that was there.
    mMap->setTile(1, 1, inst("p1"));
    EXPECT_FALSE(mMap->hasTile(1, 1, "p3"));
    EXPECT_TRUE(mMap->hasTile(1, 1, TileInstance("p1", 0)));
    mMap->addTile(0, 0, inst("p1"));
    // Removes every p1 across the map, here from two cells at once.
    mMap->removeAllTilesInMap("p1");
    EXPECT_EQ(mMap->numTiles(0, 0) + mMap->numTiles(1, 1), 0);
}

TEST_F(TileMapTest, AnimatedTilesAreNotBottomAlignedStillOnesAre) {
    mMap->addTile(0, 0, inst("anim"));
    mMap->addTile(1, 0, inst("tall"));
    // The animation's 48-high first frame still draws at y 200. The still tall tile is lifted by
    // 48 - 32 = 16 to 184 so that its foot meets the cell's bottom, and at scale 0.5 it is lifted
    // by 24 - 16 = 8 to 192.
    mMap->drawTiles(800, 600, 0, 0, 100, 200);
    EXPECT_EQ(drawLog().back().y, 200);
    mMap->drawTiles(800, 600, 1, 0, 100, 200);
    EXPECT_EQ(drawLog().back().y, 184);
    mMap->drawTiles(800, 600, 1, 0, 100, 200, 0.5f);
    EXPECT_EQ(drawLog().back().y, 192);
    EXPECT_EQ(drawLog().back().scale, 0.5f);
    // By time 2000 the animation has moved on to its second frame, a1.
    at(2000);
    mMap->animateTiles();
    drawLog().clear();
    mMap->drawTiles(800, 600, 0, 0, 100, 200);
    EXPECT_EQ(drawLog().back().name, "a1");
}

// A cell's revision moves with every change to its tiles and with nothing else, above every
// earlier revision of any map; what is animated follows the tiles added and taken away.
TEST_F(TileMapTest, RevisionsFollowTheCellsChangesAndAnimationsTheirTiles) {
    // An untouched cell carries the map's revision from when the map was made. Adding to (1, 1)
    // raises the map's revision and gives that value to that cell alone.
    const uint64_t start = mMap->getRevision();
    EXPECT_EQ(mMap->getCellRevision(3, 2), start);
    mMap->addTile(1, 1, inst("p1"));
    const uint64_t added = mMap->getRevision();
    EXPECT_GT(added, start);
    EXPECT_EQ(mMap->getCellRevision(1, 1), added);
    EXPECT_EQ(mMap->getCellRevision(1, 2), start);

    // Taking away what is not there changes nothing.
    mMap->removeAllTiles(1, 1, "p2");
    mMap->removeTile(1, 1, TileInstance("p1", 1));
    mMap->clearTiles(2, 2);
    mMap->removeAllTilesInMap("p3");
    EXPECT_EQ(mMap->getRevision(), added);
    mMap->removeAllTiles(1, 1, "p1");
    EXPECT_GT(mMap->getCellRevision(1, 1), added);
    // setTileSet re-sorts every cell, so even the empty cell (3, 2) takes the new map revision.
    mMap->setTileSet(mSet);
    EXPECT_EQ(mMap->getCellRevision(3, 2), mMap->getRevision());
    // A map made afterwards starts above this map's revision.
    TileMap later(mSet, std::make_shared<SpriteSet>(), 4, 3);
    EXPECT_GT(later.getCellRevision(0, 0), mMap->getRevision());

    // An instance changed in place counts apart: the map cannot tell whose cell it is in.
    const uint64_t inPlace = TileInstance::changes();
    // Adding a held instance is not an in-place change; only the later setIndex on it raises the
    // count.
    auto held = inst("p3");
    mMap->addTile(2, 1, held);
    EXPECT_EQ(TileInstance::changes(), inPlace);
    held->setIndex(1);
    EXPECT_GT(TileInstance::changes(), inPlace);

    // Draws the instance's own animation and returns the name of the frame it drew.
    auto animated = [](const std::shared_ptr<TileInstance>& t) {
        drawLog().clear();
        t->getAnimationInstance()->draw(800, 600, 0, 0);
        return drawLog().back().name;
    };
    mMap->animateTiles();
    auto first = inst("anim"), second = inst("anim");
    // first is added after the previous animateTiles, yet by time 1000 the next call has moved it
    // on to a1.
    mMap->addTile(0, 0, first);
    at(1000);
    mMap->animateTiles();
    EXPECT_EQ(animated(first), "a1");
    // second joins at time 1000 and first leaves, so only second is advanced from here on. Both
    // show a1 at 2000, first because it kept the frame it had at 1000.
    mMap->addTile(3, 2, second);
    mMap->removeAllTiles(0, 0, "anim");
    at(2000);
    mMap->animateTiles();
    EXPECT_EQ(animated(first), "a1");  // taken away: no longer moves
    EXPECT_EQ(animated(second), "a1");
}

TEST_F(TileMapTest, CellsOutsideTheMapAndUnknownTilesFailClearly) {
    // The map is 4 by 3, so x 4, y -1 and y 3 all lie outside it.
    EXPECT_THROW(mMap->addTile(4, 0, inst("p1")), IndexError);
    EXPECT_THROW(mMap->numTiles(0, -1), IndexError);
    EXPECT_FALSE(mMap->isLegalSpace(0, 3));
    mMap->addTile(2, 2, inst("stranger"));  // an empty cell takes it without comparing
    // Placing p1 beside the stranger needs the stranger's priority, which the set does not have,
    // so the add throws NullError.
    EXPECT_THROW(mMap->addTile(2, 2, inst("p1")), NullError);
    // p3 has only alternatives 0 and 1. The failed add leaves (0, 0) empty.
    EXPECT_THROW(mMap->addTile(0, 0, inst("p3", 2)), IndexError);
    EXPECT_EQ(mMap->numTiles(0, 0), 0);
    EXPECT_THROW(TileMap(mSet, nullptr, -1, 2), IllegalArgumentError);
    // A comparator with no tile set cannot look up priorities.
    TilePriorityComparator noSet;
    EXPECT_THROW(noSet.getPriority(TileInstance("p1", 0)), IllegalStateError);
}

TEST_F(TileMapTest, TransitionMasks) {
    Point out;
    // With no neighbours, both coordinates come back INT_MIN.
    mMap->computeTransition(out, 0, 0, 1, true);
    EXPECT_EQ(out, Point(INT_MIN, INT_MIN));
    // Asked about (0, 0) with p1 at its south-east, the point holds the corner type and SE_CORNER.
    mMap->addTile(1, 1, inst("p1"));
    mMap->computeTransition(out, 0, 0, 1, true);
    EXPECT_EQ(out, Point(TessaraConstants::CORNERS, TessaraConstants::SE_CORNER));
    mMap->addTile(1, 0, inst("p2"));
    mMap->addTile(0, 1, inst("p2"));
    mMap->computeTransition(out, 1, 1, 2, false);
    EXPECT_EQ(out, Point(0, 3));  // north and west: slot 2, "North & West Edges"
    EXPECT_EQ(TessaraConstants::transitionName(out), "North & West Edges");
    mMap->addTile(2, 0, inst("p3"));
    mMap->addTile(0, 2, inst("p3"));
    // Corner slots start at 15: type 1, mask 10 gives 15 + 10 - 1 = 24, just as edge type 0, mask
    // 3 gave slot 2 above.
    mMap->computeTransition(out, 1, 1, 3, true);
    EXPECT_EQ(out, Point(1, 10));  // north-east and south-west: slot 24
    EXPECT_EQ(TessaraConstants::transitionName(out), "SW & NE Corners");
    // The same neighbours, asked for as edges, give no transition.
    mMap->computeTransition(out, 1, 1, 3, false);
    EXPECT_EQ(out.x, INT_MIN);
}

class TransitionDrawTest : public TileMapTest {
protected:
    void SetUp() override {
        TileMapTest::SetUp();
        // For each mask from 1 to 15, p2 gets an edge overlay of priority 2, and p3 gets an edge
        // and a corner overlay of priority 5. Each logged name ends with the mask the map chose.
        for (int mask = 1; mask <= 15; ++mask) {
            mSet->addTransition("p2", tileOf("e2", 2, {fake("e2_" + std::to_string(mask))}), 0, mask);
            mSet->addTransition("p3", tileOf("e3", 5, {fake("e3_" + std::to_string(mask))}), 0, mask);
            mSet->addTransition("p3", tileOf("c3", 5, {fake("c3_" + std::to_string(mask))}), 1, mask);
        }
        mMap->setTransitionsEnabled(true);
    }
};

TEST_F(TransitionDrawTest, OverlaysFollowTheBaseTileHighestPriorityFirst) {
    mMap->addTile(1, 1, inst("p1"));
    mMap->addTile(1, 0, inst("p2"));  // north: edge 2
    mMap->addTile(2, 0, inst("p3"));  // north-east corner and ...
    mMap->addTile(1, 2, inst("p3"));  // ... south edge
    mMap->drawTiles(800, 600, 1, 1, 0, 0);
    // The base, then priority 5 edge, priority 5 corner, priority 2 edge.
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"p1", "e3_8", "c3_2", "e2_2"}));

    // The same higher tile on two edge neighbours is found twice.
    mMap->clearAllTiles();
    mMap->addTile(1, 1, inst("p1"));
    mMap->addTile(1, 0, inst("p2"));
    mMap->addTile(2, 1, inst("p2"));
    mMap->drawTiles(800, 600, 1, 1, 0, 0);
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"p1", "e2_6", "e2_6"}));

    // Same priority or no primary: nothing thrown.
    mMap->clearAllTiles();
    mMap->addTile(1, 1, inst("p2"));
    mMap->addTile(1, 0, inst("p2"));
    mMap->drawTiles(800, 600, 1, 1, 0, 0);
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"p2"}));

    // With overlays off, only the base draws, even with a higher neighbour to the south.
    mMap->setTransitionsEnabled(false);
    mMap->addTile(1, 2, inst("p3"));
    mMap->drawTiles(800, 600, 1, 1, 0, 0);
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"p2"}));
}

// A map's size in pixels is its cells times the tile side, never wrapped: past what an int holds
// it is a clear error.
TEST_F(TileMapTest, PreferredSizeIsTheProductOrAClearError) {
    // 4096 × 16384 = 67108864 fits in an int, and one row of INT32_MAX pixels fits too. Two such
    // rows make 4294967294, which getPreferredHeight reports as an error instead of wrapping.
    auto large = std::make_shared<TileSet>(16384, INT32_MAX);
    TileMap row(large, nullptr, 4096, 1);
    EXPECT_EQ(row.getPreferredWidth(), 4096 * 16384);
    EXPECT_EQ(row.getPreferredHeight(), INT32_MAX);
    TileMap column(large, nullptr, 1, 2);
    EXPECT_EQ(column.getPreferredWidth(), 16384);
    try {
        column.getPreferredHeight();
        ADD_FAILURE() << "no error";
    } catch (const ArithmeticError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A map of 2 rows of tiles 2147483647 pixels high measures 4294967294 pixels, more than the "
                  "2147483647 a map may measure");
    }
}

TEST_F(TileMapTest, ReSortingUnderAnotherSetKeepsTheInstances) {
    mMap->addTile(0, 0, inst("p1"));
    mMap->addTile(0, 0, inst("p2"));
    auto flipped = std::make_shared<TileSet>(32, 16);
    flipped->addPrimary(tileOf("p1", 9, {fake("p1")}));
    flipped->addPrimary(tileOf("p2", 0, {fake("p2")}));
    // Under flipped, p2 (priority 0) sorts below p1 (priority 9), reversing the draw order while
    // the instances themselves stay.
    mMap->setTileSet(flipped);
    mMap->drawTiles(800, 600, 0, 0, 0, 0);
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"p2", "p1"}));
    // The size follows the new 32 by 16 cells: 4 × 32 = 128 wide and 3 × 16 = 48 high.
    EXPECT_EQ(mMap->getPreferredWidth(), 128);
    EXPECT_EQ(mMap->getPreferredHeight(), 48);

    auto s = std::make_shared<SpriteInstance>("x");
    s->setLocation(40, 33);
    mMap->seedSpriteLists({s});
    EXPECT_EQ(mMap->getSpriteList(2, 2).size(), 1u);
    auto far = std::make_shared<SpriteInstance>("x");
    far->setLocation(400, 0);
    // far sits at x 400, past the map's 128-pixel width, so the whole call throws IndexError.
    EXPECT_THROW(mMap->seedSpriteLists({s, far}), IndexError);
}

}  // namespace
}  // namespace quorvel::test
