/*
 * Tests sprites, their instances and sprite sets: how a sprite's size follows its looks, where a
 * drawn instance lands, how each look keeps its own animation state, and how sets are written,
 * read back and rejected when damaged. Fake drawables log each draw, so checks read the last
 * logged name, position and scale. Some byte records are built by hand with putInt and putString
 * to feed the readers an exact layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/TilesSupport.h"
#include "tessara/Sprite.h"
#include "tessara/SpriteInstance.h"
#include "tessara/SpriteSet.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/DefaultAnimationInstance.h"
#include "tessara/drawable/DirectionalAnimation.h"
#include "tessara/drawable/DirectionalAnimationInstance.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;
using drawable::DefaultAnimation;
using drawable::DefaultAnimationInstance;
using drawable::DirectionalAnimation;
using drawable::DirectionalAnimationInstance;
using drawable::Drawable;
using drawable::TextureRef;

class SpriteTest : public ClockTest {
protected:
    // Deletes every texture whose name starts with "spr_" (rfind at position 0 only matches a
    // prefix), so pictures that sampleSpriteSet registers in the global TextureManager do not
    // carry into later tests; the base teardown runs last.
    void TearDown() override {
        for (const auto& n : TextureManager::getNames())
            if (n.rfind("spr_", 0) == 0) TextureManager::removeTexture(n);
        ClockTest::TearDown();
    }
};

TEST_F(SpriteTest, SizeIsTheLargestOfItsLooksAndDrawingIsBottomCentred) {
    auto sprite = std::make_shared<Sprite>();
    sprite->addDrawable("a", fake("A", 32, 40));
    sprite->addDrawable("b", fake("B", 48, 20));
    // Width and height are taken separately: 48 from b and 40 from a, so the sprite is 48 by 40
    // though no single look is.
    EXPECT_EQ(sprite->getWidth(), 48);
    EXPECT_EQ(sprite->getHeight(), 40);
    SpriteSet set;
    set.put("s", sprite);
    SpriteInstance s("s", "b");
    s.draw(set, 800, 600, 100, 200);
    EXPECT_EQ(drawLog().back().name, "B");
    // Position uses the sprite's size, not the look's: x = 100 - 48/2 = 76 and y = 200 - 40 = 160,
    // putting the bottom centre on the point.
    EXPECT_EQ(drawLog().back().x, 76);
    EXPECT_EQ(drawLog().back().y, 160);
    s.draw(set, 800, 600, 100, 200, 0.5f);
    // At scale 0.5 the size is 24 by 20: x = 100 - 12 = 88, y = 200 - 20 = 180.
    EXPECT_EQ(drawLog().back().x, 88);
    EXPECT_EQ(drawLog().back().y, 180);
    EXPECT_EQ(drawLog().back().scale, 0.5f);
    s.setOffsets(3, -4);
    s.draw(set, 800, 600, 100, 200);
    // Offsets are added after centring: 76 + 3 = 79, 160 - 4 = 156.
    EXPECT_EQ(drawLog().back().x, 79);
    EXPECT_EQ(drawLog().back().y, 156);
    s.drawAbsolute(set, 800, 600, 5, 6);
    // drawAbsolute puts the picture at the given point with neither centring nor the offsets set
    // above.
    EXPECT_EQ(drawLog().back().x, 5);
    EXPECT_EQ(drawLog().back().y, 6);

    auto odd = std::make_shared<Sprite>();
    odd->addDrawable("default", fake("O", 33, 10));
    set.put("odd", odd);
    SpriteInstance o("odd");
    o.draw(set, 800, 600, 100, 50);
    // Half of an odd width rounds down: 100 - 33/2 = 100 - 16 = 84.
    EXPECT_EQ(drawLog().back().x, 84);

    // Scales that take the size past the int range stop at its ends, and positions far off the
    // window wrap as 32-bit arithmetic does.
    const float inf = std::numeric_limits<float>::infinity();
    struct Scaled {
        float scale;
        int x, y;
    };
    // NaN gives a size of 0, so the point is unchanged; inf and 1e10 clamp the size to INT32_MAX;
    // -inf clamps it to INT32_MIN, so x = 100 + 2^30 and y = 200 - INT32_MIN, which comes out as
    // 200 + INT32_MIN.
    for (Scaled c : {Scaled{std::nanf(""), 100, 200}, Scaled{inf, 100 - INT32_MAX / 2, 200 - INT32_MAX},
                     Scaled{1e10f, 100 - INT32_MAX / 2, 200 - INT32_MAX},
                     Scaled{-inf, 100 + (INT32_MAX / 2 + 1), 200 + INT32_MIN}}) {
        SpriteInstance far("s", "b");
        far.draw(set, 800, 600, 100, 200, c.scale);
        EXPECT_EQ(drawLog().back().x, c.x) << c.scale;
        EXPECT_EQ(drawLog().back().y, c.y) << c.scale;
    }

    // Missing sprite or look: a clear error, not a crash.
    SpriteInstance missing("nothing");
    // An unknown sprite name and an unknown look on a known sprite both throw NullError.
    EXPECT_THROW(missing.draw(set, 800, 600, 0, 0), NullError);
    SpriteInstance noLook("odd", "run");
    EXPECT_THROW(noLook.draw(set, 800, 600, 0, 0), NullError);
}

// Three frames named prefix0 to prefix2 at 1000 frames per second.
std::shared_ptr<DefaultAnimation> anim(const std::string& prefix) {
    auto a = std::make_shared<DefaultAnimation>(
        std::vector<std::shared_ptr<Drawable>>{fake(prefix + "0"), fake(prefix + "1"), fake(prefix + "2")});
    a->setFPS(1000);
    return a;
}

TEST_F(SpriteTest, EachLookKeepsItsOwnAnimationState) {
    auto sprite = std::make_shared<Sprite>();
    std::vector<std::vector<std::shared_ptr<Drawable>>> dirs;
    for (const char* d : {"rN", "rE", "rS", "rW"})
        dirs.push_back({fake(std::string(d) + "0"), fake(std::string(d) + "1")});
    auto run = std::make_shared<DirectionalAnimation>(dirs);
    run->setFPS(1000);
    sprite->addDrawable("run", run);
    sprite->addDrawable("idle", anim("i"));
    sprite->addDrawable("still", fake("still"));
    // True as soon as one look animates, even with a still look beside it.
    EXPECT_TRUE(sprite->hasAnimation());
    SpriteSet set;
    set.put("hero", sprite);
    SpriteInstance hero("hero", "run");
    // Animation instances are made per animated look; the plain picture "still" gets none, as the
    // checks below show.
    hero.createAnimationInstance(set);
    EXPECT_NE(hero.getAnimationInstance("run"), nullptr);
    EXPECT_NE(hero.getAnimationInstance("idle"), nullptr);
    EXPECT_EQ(hero.getAnimationInstance("still"), nullptr);

    at(50);
    hero.animate();  // run: cell 1
    hero.setDrawableKey("idle");
    hero.draw(set, 800, 600, 0, 0);
    // Only the current look, run, was advanced by animate, so idle still shows its first frame.
    EXPECT_EQ(drawLog().back().name, "i0");
    hero.setDrawableKey("run");
    hero.setDirection(2);
    hero.draw(set, 800, 600, 0, 0);
    // Direction 2 picks the third list pushed above (rS), and run keeps frame 1; changing look or
    // direction did not reset it.
    EXPECT_EQ(drawLog().back().name, "rS1");
    EXPECT_EQ(dynamic_cast<DirectionalAnimationInstance*>(hero.getAnimationInstance("run"))->getCurrentDirection(), 2);
    hero.setDrawableKey("still");
    // Animating while a still look is current does nothing and throws nothing.
    hero.animate();  // nothing to animate
    hero.draw(set, 800, 600, 0, 0);
    EXPECT_EQ(drawLog().back().name, "still");

    EXPECT_THROW(set.put("bad", nullptr), IllegalArgumentError);
    // Repeats the null put to check the error's message.
    try {
        set.put("bad", nullptr);
    } catch (const IllegalArgumentError& e) {
        EXPECT_STREQ(e.what(), "Only sprites may be put in a SpriteSet.");
    }
    EXPECT_EQ(set.getKey(sprite.get()), "hero");
    Sprite other;
    // A sprite never put in the set gives an empty key.
    EXPECT_EQ(set.getKey(&other), "");
}

Bytes sampleSpriteSet() {
    // spr_a is 16 by 8 and spr_b 8 by 32, width first, as the sizes read back below show.
    TextureManager::addTexture("spr_a", solidGrid(16, 8, rgba(200, 10, 10)));
    TextureManager::addTexture("spr_b", solidGrid(8, 32, rgba(10, 200, 10)));
    SpriteSet set;
    auto one = std::make_shared<Sprite>();
    one->addDrawable("default", std::make_shared<TextureRef>("spr_a"));
    auto two = std::make_shared<Sprite>();
    // walk mixes both textures, so sprite two is max(16, 8) = 16 wide and max(8, 32) = 32 tall.
    auto walk = std::make_shared<DefaultAnimation>(std::vector<std::shared_ptr<Drawable>>{
        std::make_shared<TextureRef>("spr_a"), std::make_shared<TextureRef>("spr_b")});
    walk->setMaxLoops(2);
    walk->setFPS(7);
    two->addDrawable("walk", walk);
    set.put("one", one);
    set.put("two", two);
    return writeBytes([&](auto& out) { set.write(out); });
}

TEST_F(SpriteTest, SpriteSetRoundTripSharesTexturesPerUseAndComputesSizes) {
    Bytes file = sampleSpriteSet();
    // With both textures gone, the read below must register them again from the file.
    TextureManager::removeTexture("spr_a");
    TextureManager::removeTexture("spr_b");
    auto set = readFrom(file, [](auto& in) { return SpriteSet::read(in); });
    ASSERT_EQ(set->size(), 2u);
    EXPECT_TRUE(TextureManager::contains("spr_a"));
    EXPECT_EQ(set->getSprite("one")->getWidth(), 16);
    EXPECT_EQ(set->getSprite("two")->getWidth(), 16);
    EXPECT_EQ(set->getSprite("two")->getHeight(), 32);
    auto walk = std::dynamic_pointer_cast<DefaultAnimation>(set->getSprite("two")->getDrawable("walk"));
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->getMaxLoops(), 2);
    EXPECT_EQ(walk->getFPS(), 7);
    // spr_a is used twice, so it is written twice: three texture entries.
    std::vector<std::string> names;
    for (const auto& [n, s] : set->getSprites()) s->appendTextureNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"spr_a", "spr_a", "spr_b"}));
    // Writing the read set reproduces the file byte for byte.
    EXPECT_EQ(writeBytes([&](auto& out) { set->write(out); }), file);

    // Stored sizes are replaced by the sizes of the registered pictures.
    Bytes zeroSize;
    // Set record: sprite count, then name, stored width and height, look count, then the look's
    // key, its drawable tag and that drawable's fields.
    putInt(zeroSize, 1);
    putString(zeroSize, "z");
    putInt(zeroSize, 0);
    putInt(zeroSize, 0);
    putInt(zeroSize, 1);
    putString(zeroSize, "default");
    putInt(zeroSize, 0);
    putString(zeroSize, "spr_b");
    putInt(zeroSize, 0);
    auto z = readFrom(zeroSize, [](auto& in) { return SpriteSet::read(in); });
    // The stored 0 by 0 gives way to spr_b's 8 by 32, registered by the read above.
    EXPECT_EQ(z->getSprite("z")->getWidth(), 8);
    EXPECT_EQ(z->getSprite("z")->getHeight(), 32);
}

// A look that counts how often it is measured.
class CountedLook : public FakeDrawable {
public:
    // Tag under which the test below registers this look's reader with DrawableInputStream.
    static constexpr int32_t kTag = 9102;
    // Counts recalcSize calls over all instances; the test resets it before reading.
    static inline int sMeasured = 0;
    explicit CountedLook(int w) : FakeDrawable("counted", w, 8) {}
    void recalcSize() override { ++sMeasured; }
};

TEST_F(SpriteTest, ReadingMeasuresEachLookOnce) {
    // The reader builds a CountedLook whose width is the int after the tag.
    DrawableInputStream::registerReader(CountedLook::kTag,
                                        [](auto& in) { return std::make_shared<CountedLook>(in.readInt()); });
    const int looks = 2000;
    Bytes record;
    // Sprite record: width 5, height 6, look count, then per look its key, the tag and the width
    // i.
    putInt(record, 5);
    putInt(record, 6);
    putInt(record, looks);
    for (int i = 0; i < looks; ++i) {
        putString(record, "look" + std::to_string(i));
        putInt(record, CountedLook::kTag);
        putInt(record, i);
    }
    CountedLook::sMeasured = 0;
    auto sprite = readFrom(record, [](auto& in) { return Sprite::read(in); });
    // The reader registry is global, so the tag is removed before the checks.
    DrawableInputStream::removeReader(CountedLook::kTag);
    // Exactly one measurement per look: reading must not remeasure every look each time one is
    // added.
    EXPECT_EQ(CountedLook::sMeasured, looks);
    // The last look is widest, at 1999; every look is 8 tall.
    EXPECT_EQ(sprite->getWidth(), looks - 1);
    EXPECT_EQ(sprite->getHeight(), 8);

    // Without looks the size is the one the record gives.
    Bytes bare;
    for (int32_t v : {5, 6, 0}) putInt(bare, v);
    auto empty = readFrom(bare, [](auto& in) { return Sprite::read(in); });
    EXPECT_EQ(empty->getWidth(), 5);
    EXPECT_EQ(empty->getHeight(), 6);
}

TEST_F(SpriteTest, DamagedSpriteSetsFailWithClearErrors) {
    Bytes file = sampleSpriteSet();
    // Every cut below 200 bytes is tried, then every seventh length; the full file is never tried.
    // Each cut must throw IOError or FormatError; any other exception escapes and fails the test.
    for (size_t len = 0; len < file.size(); len += (len < 200 ? 1 : 7)) {
        Bytes cut(file.begin(), file.begin() + ptrdiff_t(len));
        try {
            readFrom(cut, [](auto& in) { return SpriteSet::read(in); });
            ADD_FAILURE() << "read " << len << " bytes without error";
        } catch (const IOError&) {
        } catch (const FormatError&) {
        }
    }
    Bytes badTag;
    putInt(badTag, 1);
    putString(badTag, "s");
    putInt(badTag, 0);
    putInt(badTag, 0);
    putInt(badTag, 1);
    putString(badTag, "default");
    // No reader is registered for drawable tag 7.
    putInt(badTag, 7);
    try {
        readFrom(badTag, [](auto& in) { return SpriteSet::read(in); });
        ADD_FAILURE();
    } catch (const IOError& e) {
        EXPECT_STREQ(e.what(), "Unrecognized Drawable type found: 7");
    }
}

}  // namespace
}  // namespace quorvel::test
