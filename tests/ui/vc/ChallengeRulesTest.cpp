#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "VcSupport.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "tessara/drawable/ParticleGenerator.h"
#include "tessara/drawable/ParticleGeneratorInstance.h"
#include "ui/vc/InvisibleFloodChallenge.h"
#include "ui/vc/LightningChallenge.h"
#include "ui/vc/MouseOverlayChallenge.h"
#include "ui/vc/NoPathChallenge.h"
#include "ui/vc/QuakeChallenge.h"
#include "ui/vc/RotationChallenge.h"
#include "ui/vc/SearchLightChallenge.h"
#include "ui/vc/SnowChallenge.h"
#include "ui/vc/TorchChallenge.h"
#include "ui/vc/VisualChallengeFactory.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using namespace ui::vc;
using game::VisualChallengeDescriptor;
using game::VisualChallengeKind;
using tessara::Point;
using tessara::drawable::Particle;

// A 1 ms challenge that counts its runs and shakes the view by one pixel.
class Probe : public VisualChallenge {
public:
    void remove(ui::AbstractMazeRenderer&) override {}
    int32_t getSortOrder() const override { return 1; }
    int64_t getApplyRate() const override { return 1; }
    void doApply(ui::AbstractMazeRenderer& view) override {
        ++runs;
        view.setOffset(1, 1);
    }
    int runs = 0;
};

using ChallengeRulesTest = ChallengeTest;

TEST_F(ChallengeRulesTest, TwoFramesInOneMillisecondRunAOneMillisecondChallengeOnceButTheRotationTwice) {
    auto probe = add<Probe>();
    auto rotation = add<RotationChallenge>();
    frame();
    frame(100);  // the rotation turns from its second application on
    EXPECT_EQ(probe->runs, 2);
    const float turned = view->getRotation();
    EXPECT_GT(turned, 0.0f);
    frame(0);
    EXPECT_EQ(probe->runs, 2);
    // The view set the frame back: the probe's offset is gone, the turn and the scale stay.
    EXPECT_EQ(view->getOffsetX(), 0);
    EXPECT_EQ(view->getRotation(), turned);
    EXPECT_EQ(view->getScaleFactor(), RotationChallenge::kScaleFactor);
    frame(1);
    EXPECT_EQ(probe->runs, 3);
}

TEST_F(ChallengeRulesTest, RotationSkipsTheAnglesSeenFromBehind) {
    struct Case {
        float from;
        float to;
    };
    // 9 s per turn: 50 ms turn the view by 2 degrees.
    for (const Case& c : {Case{98, 280}, Case{359, 0}, Case{97, 99}, Case{277, 279}, Case{0, 2}, Case{300, 302}}) {
        SCOPED_TRACE(c.from);
        RotationChallenge r(9);
        view->clearRotation();
        r.apply(*view);
        EXPECT_EQ(view->getScaleFactor(), 0.75f);
        EXPECT_EQ(view->getRotation(), 0.0f);  // the first application only scales
        r.setCurrentRotation(c.from);
        clock.advance(50);
        r.apply(*view);
        EXPECT_NEAR(r.getCurrentRotation(), c.to, 1e-3);
        EXPECT_EQ(view->getRotation(), r.getCurrentRotation());
        view->setScaleFactor(1.0f);
    }
    EXPECT_THROW(RotationChallenge(0), IllegalArgumentError);
}

TEST_F(ChallengeRulesTest, QuakeShakesWithinItsOffsetForItsDurationThenWaits) {
    QuakeChallenge quake;
    // A frame as the view runs it: the offset set back, then the challenge.
    auto step = [&](int64_t millis) {
        clock.advance(millis);
        view->clearOffset();
        quake.apply(*view);
    };
    step(16);  // every level with a quake starts with one, unmoved in its first frame
    EXPECT_TRUE(quake.isQuaking());
    EXPECT_EQ(view->getOffsetX(), 0);
    const int64_t start = clock.now();
    std::set<int> xs, ys;
    while (clock.now() + 16 <= start + 2000) {
        step(16);
        xs.insert(view->getOffsetX());
        ys.insert(view->getOffsetY());
    }
    EXPECT_EQ(*xs.begin(), -5);
    EXPECT_EQ(*xs.rbegin(), 5);
    EXPECT_EQ(*ys.begin(), -5);
    EXPECT_EQ(*ys.rbegin(), 5);
    EXPECT_GE(xs.size(), 8u);
    step(16);  // past the duration: the episode ends unmoved
    EXPECT_FALSE(quake.isQuaking());
    EXPECT_EQ(view->getOffsetX(), 0);
    EXPECT_GE(quake.getNextDelay(), 1000);
    EXPECT_LE(quake.getNextDelay(), 5000);
    const int64_t ended = clock.now();
    clock.set(ended + quake.getNextDelay() - 1);
    quake.apply(*view);
    EXPECT_FALSE(quake.isQuaking());
    clock.set(ended + quake.getNextDelay());
    quake.apply(*view);
    EXPECT_TRUE(quake.isQuaking());
}

TEST_F(ChallengeRulesTest, InvisibleFloodShowsForTheDurationAndHidesExactlyWhenItIsOver) {
    constantRandom(0.5);  // next delay 1000 + 500
    InvisibleFloodChallenge flood;
    view->setShowFlood(false);
    const int64_t t0 = clock.now();
    struct Step {
        int64_t at;
        bool showing;
    };
    for (const Step& s : {Step{0, true}, Step{999, true}, Step{1000, false}, Step{2499, false}, Step{2500, true},
                          Step{3499, true}, Step{3500, false}}) {
        clock.set(t0 + s.at);
        flood.apply(*view);
        EXPECT_EQ(flood.isShowing(), s.showing) << s.at;
        EXPECT_EQ(view->getShowFlood(), s.showing) << s.at;
    }
    EXPECT_EQ(flood.getNextDelay(), 1500);
    flood.remove(*view);
    EXPECT_TRUE(view->getShowFlood());
}

TEST_F(ChallengeRulesTest, LightningEpisodesFlashAndAnEpisodeEndingInAFlashPutsTheLightBack) {
    // u = 0: the first episode is due 1000 ms after the challenge was made; every dark gap and
    // every flash lasts 50 ms; the episode lasts 750 ms.
    constantRandom(0.0);
    const int64_t made = clock.now();
    LightningChallenge lightning;
    const char* key = LightningChallenge::KEY;
    struct Step {
        int64_t at;
        bool quaking;
        bool lit;  // the hero's light is on the view: dark maze
    };
    std::shared_ptr<ui::Spotlight> first;
    for (const Step& s : {
             Step{0, false, true},
             Step{1000, false, true},
             Step{1001, true, true},  // starts: first flash at 1051 for 50 ms
             Step{1050, true, true},
             Step{1051, true, false},
             Step{1100, true, false},
             Step{1101, true, true},  // back; the next flash from 1151
             Step{1151, true, false},
             Step{1700, true, true},
             Step{1751, true, false},  // the last flash begins as the episode's 750 ms run out
             Step{1752, false, true},  // the episode ends during it: dark again
             Step{1800, false, true},
         }) {
        clock.set(made + s.at);
        lightning.apply(*view);
        EXPECT_EQ(lightning.isQuaking(), s.quaking) << s.at;
        EXPECT_EQ(view->hasSpotlight(key), s.lit) << s.at;
        // One light object all along, also while a flash holds it off the view.
        if (!first) first = lightning.getSpotlight();
        EXPECT_EQ(lightning.getSpotlight(), first) << s.at;
        if (s.lit) {
            EXPECT_EQ(view->getSpotlight(key), first) << s.at;
        }
    }
    EXPECT_EQ(first->getX(), view->getAvatarX());
    EXPECT_EQ(first->getY(), view->getAvatarY());
    EXPECT_EQ(first->getRadius(), 150);
    lightning.remove(*view);
    EXPECT_FALSE(view->hasSpotlight(key));
    EXPECT_FALSE(lightning.getSpotlight());
}

TEST_F(ChallengeRulesTest, SearchLightLevelShowsElevenSpotsAndRemovingLeavesOthersAlone) {
    setupLevel(2);
    view->setSpotlight("other", 10, 10, 20);
    std::vector<VisualChallengeDescriptor> level = {{VisualChallengeKind::Torch, 40},
                                                    {VisualChallengeKind::SearchLight}};
    VisualChallengeFactory::setLevelChallenges(*view, level);
    frame();
    EXPECT_EQ(view->getSpotlights().size(), 12u);
    auto torch = view->getSpotlight(TorchChallenge::KEY);
    ASSERT_TRUE(torch);
    EXPECT_EQ(torch->getRadius(), 40);
    EXPECT_EQ(torch->getX(), view->getAvatarX());
    for (int i = 0; i < 10; ++i) {
        auto light = view->getSpotlight("SearchLightChallengeKey" + std::to_string(i));
        ASSERT_TRUE(light) << i;
        EXPECT_GE(light->getRadius(), 50);
        EXPECT_LE(light->getRadius(), 100);
        EXPECT_GE(light->getX(), view->getMazeX());
        EXPECT_LE(light->getX(), view->getMazeX() + view->getMazeWidth());
    }
    view->clearVisualChallenges();
    ASSERT_EQ(view->getSpotlights().size(), 1u);
    EXPECT_TRUE(view->hasSpotlight("other"));
}

TEST_F(ChallengeRulesTest, SearchLightsStepInWholeHundredsAndBounceOffTheMazeRectangle) {
    // The maze fills the area: the rectangle is (0, 0) to (600, 600).
    struct Case {
        Point from;
        int dx, dy;
        int64_t millis;
        Point to;
        int dxAfter, dyAfter;
    };
    // Redrawn directions come from the draw below, which answers 1 after the set-up.
    for (const Case& c : {
             Case{{300, 300}, 1, 1, 150, {310, 310}, 1, 1},    // one step; the extra 50 ms are lost
             Case{{300, 300}, -1, 0, 250, {280, 300}, -1, 0},  // two steps
             Case{{300, 595}, 0, 1, 100, {300, 585}, 1, -1},   // straight down past the bottom
             Case{{595, 300}, 1, -1, 100, {585, 290}, -1, 1},  // right past the edge: x reverses
             Case{{600, 600}, 0, 1, 99, {600, 600}, 0, 1},     // under 100 ms: no step at all
             Case{{5, 5}, -1, -1, 100, {15, -5}, 1, 1},        // x bounces; y is not tested again
         }) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " " << c.dx << "," << c.dy);
        SearchLightChallenge lights(1, 50, 50, 10);
        bool setUp = false;
        // Set up in the middle, moving down and right; every later draw answers 1.
        lights.setIntDraw([&](int32_t lo, int32_t hi) { return setUp || lo == -1 ? 1 : (lo + hi) / 2; });
        lights.apply(*view);
        setUp = true;
        lights.getLights()[0]->setLocation(c.from.x, c.from.y);
        lights.setDeltas(0, c.dx, c.dy);
        clock.advance(c.millis);
        lights.apply(*view);
        EXPECT_EQ(lights.getLights()[0]->getX(), c.to.x);
        EXPECT_EQ(lights.getLights()[0]->getY(), c.to.y);
        EXPECT_EQ(lights.getDeltaX(0), c.dxAfter);
        EXPECT_EQ(lights.getDeltaY(0), c.dyAfter);
        lights.remove(*view);
    }
}

TEST_F(ChallengeRulesTest, SearchLightsNeverStandStillAndTakeTheKeysZeroToNine) {
    std::vector<int32_t> draws = {0, 0, 0, 0, 0, 1, -1, 0};  // light 0: x, y, then 0/0, 0/1
    size_t next = 0;
    SearchLightChallenge lights(10, 50, 100, 10);
    lights.setIntDraw([&](int32_t lo, int32_t hi) {
        if (next < draws.size()) return draws[next++];
        return (lo + hi) / 2 == 0 ? 1 : (lo + hi) / 2;
    });
    lights.apply(*view);
    EXPECT_EQ(lights.getDeltaX(0), 0);
    EXPECT_EQ(lights.getDeltaY(0), 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(view->hasSpotlight(SearchLightChallenge::keyOf(i)));
        EXPECT_EQ(view->getSpotlight(SearchLightChallenge::keyOf(i)), lights.getLights()[size_t(i)]);
    }
    lights.remove(*view);
    EXPECT_TRUE(view->getSpotlights().empty());
}

TEST_F(ChallengeRulesTest, CreatureStepsInWholeMultiplesOfItsSpeedAlongItsWaypoints) {
    MouseOverlayChallenge creature(10);
    creature.apply(*view);
    ASSERT_GT(creature.getWidth(), 0);
    creature.setPath({{0, 0}, {3, 1}, {3, 4}});
    struct Step {
        int64_t millis;
        Point at;
        int index;
    };
    // 25 ms give 2 steps and the 5 ms left over are lost; diagonal until x or y matches.
    for (const Step& s :
         {Step{25, {2, 1}, 1}, Step{5, {2, 1}, 1}, Step{5, {3, 1}, 1}, Step{10, {3, 2}, 2}, Step{20, {3, 4}, 2}}) {
        clock.advance(s.millis);
        creature.apply(*view);
        EXPECT_EQ(creature.getLocation(), s.at) << s.millis;
        EXPECT_EQ(creature.getIndex(), s.index) << s.millis;
    }
    // The last waypoint reached: the next step starts a new crossing.
    clock.advance(10);
    creature.apply(*view);
    EXPECT_NE(creature.getLocation(), Point(3, 4));
    EXPECT_GE(creature.getPath().size(), 6u);
    EXPECT_THROW(MouseOverlayChallenge(0), IllegalArgumentError);
}

TEST_F(ChallengeRulesTest, CreatureStartsAndEndsOutsideTheWindowNeverAtTheRight) {
    MouseOverlayChallenge creature;
    creature.apply(*view);
    const int w = creature.getWidth(), h = creature.getHeight();
    auto outside = [&](const Point& p) { return p.x + w <= 0 || p.y + h <= 0 || p.y >= 600; };
    for (double u : {0.0, 0.2, 0.25, 0.5, 0.74, 0.75, 0.99}) {
        constantRandom(u);
        creature.createPath(*view);
        const auto& path = creature.getPath();
        EXPECT_TRUE(outside(path.front())) << u;
        EXPECT_TRUE(outside(path.back())) << u;
        EXPECT_LE(path.front().x, 600 - w) << u;
        EXPECT_GE(path.size(), 6u);
        EXPECT_LE(path.size(), 12u);
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            EXPECT_GE(path[i].x, 0);
            EXPECT_LE(path[i].x, 600 - w);
            EXPECT_LE(path[i].y, 600 - h);
        }
        EXPECT_EQ(creature.getLocation(), path.front());
    }
}

TEST_F(ChallengeRulesTest, SnowFlakesRestartOnlyBelowTheMazeHalfToFullyOpaque) {
    SnowChallenge::SnowGenerator snow("snow", 1);
    snow.setMaxWidth(100);
    snow.setMaxHeight(50);
    struct Case {
        double u;
        float y;
        bool restarts;
        float x;
        float life;
    };
    // getRandom(50, 100) at u = 0.3 gives 65, getRandom(0, 100) 30.
    for (const Case& c : {Case{0.3, 44, false, 7, 0.9f}, Case{0.3, 47, false, 7, 0.9f}, Case{0.3, 48, true, 30, 0.65f},
                          Case{0.0, 60, true, 0, 0.5f}, Case{0.999, 50, true, 100, 1.0f}}) {
        constantRandom(c.u);
        Particle p;
        p.position[0] = 7;
        p.position[1] = c.y;
        p.force[1] = 3;
        p.life = 0.9f;
        snow.updateParticle(p);
        EXPECT_EQ(p.position[1], c.restarts ? 0.0f : c.y + 3) << c.y;
        EXPECT_EQ(p.position[0], c.x) << c.y;
        EXPECT_FLOAT_EQ(p.life, c.life) << c.y;
        EXPECT_EQ(p.force[1], 3.0f);  // falling at the gravity again
        EXPECT_TRUE(p.active);
    }
    // Forced births spread the flakes over the area; they fall 3 pixels per step, white.
    constantRandom(0.5);
    auto g = std::make_shared<SnowChallenge::SnowGenerator>("snow", 3);
    g->setMaxWidth(100);
    g->setMaxHeight(50);
    auto inst = g->createAnimationInstance();
    const Particle& q = dynamic_cast<tessara::drawable::ParticleGeneratorInstance&>(*inst).getParticles()[0];
    EXPECT_EQ(q.position[0], 50.0f);
    EXPECT_EQ(q.position[1], 25.0f);
    EXPECT_EQ(q.force[1], 3.0f);
    EXPECT_EQ(q.force[0], 0.0f);
    EXPECT_FLOAT_EQ(q.life, 0.75f);
    EXPECT_EQ(q.r + q.g + q.b, 3.0f);
}

TEST_F(ChallengeRulesTest, SnowIsMadeOnceInTheViewsSpriteSetAndAPlainGeneratorIsReplaced) {
    // A snow sprite as a sprite-set file holds it: a plain particle generator.
    auto plain = std::make_shared<tessara::drawable::ParticleGenerator>("snow", 321);
    tessara::Sprite written;
    written.addDrawable("default", plain);
    std::istringstream file(str(writeBytes([&](auto& out) { written.write(out); })));
    tessara::drawable::DrawableInputStream in(file);
    auto sprite = tessara::Sprite::read(in);
    ASSERT_TRUE(std::dynamic_pointer_cast<tessara::drawable::ParticleGenerator>(sprite->getDrawable("default")));
    view->getSpriteSet()->put("snow", sprite);
    auto first = add<SnowChallenge>();
    EXPECT_EQ(first->getApplyRate(), 1);
    frame();
    ASSERT_TRUE(SnowChallenge::getSnowSprite());
    SnowChallenge::SnowGenerator* g = SnowChallenge::getGenerator();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->getMaxParticles(), 321);
    EXPECT_EQ(g->getMaxWidth(), view->getMazeWidth());
    EXPECT_EQ(g->getMaxHeight(), view->getMazeHeight());
    EXPECT_EQ(first->getApplyRate(), -1);
    // A later snow level draws the same snow, of the first level's size.
    view->clearVisualChallenges();
    useMaze(10, 10);
    auto* made = SnowChallenge::getSnowSprite();
    auto second = add<SnowChallenge>();
    EXPECT_EQ(second->getApplyRate(), -1);
    frame();
    EXPECT_EQ(SnowChallenge::getSnowSprite(), made);
    EXPECT_EQ(SnowChallenge::getGenerator(), g);
    EXPECT_EQ(g->getMaxWidth(), 600);
}

TEST_F(ChallengeRulesTest, LevelChallengesComeFromTheGameStatesList) {
    struct Case {
        VisualChallengeDescriptor d;
        int32_t sortOrder;
    };
    for (const Case& c : {Case{{VisualChallengeKind::Rotation}, 3}, Case{{VisualChallengeKind::Quake}, 4},
                          Case{{VisualChallengeKind::Snow}, 5}, Case{{VisualChallengeKind::NoPath}, 7},
                          Case{{VisualChallengeKind::Torch, 200}, 8}, Case{{VisualChallengeKind::SearchLight}, 9},
                          Case{{VisualChallengeKind::MouseOverlay}, 10}, Case{{VisualChallengeKind::Lightning}, 11},
                          Case{{VisualChallengeKind::InvisibleFlood}, 12}}) {
        auto made = VisualChallengeFactory::create(c.d);
        EXPECT_EQ(made->getSortOrder(), c.sortOrder);
        EXPECT_NE(made, VisualChallengeFactory::create(c.d));  // fresh at every call
    }
    auto torch =
        std::dynamic_pointer_cast<TorchChallenge>(VisualChallengeFactory::create({VisualChallengeKind::Torch, 40}));
    ASSERT_TRUE(torch);
    EXPECT_EQ(torch->getRadius(), 40);

    // The shipped level 48: the torch of radius 40 with the search lights, rotation and quake.
    std::istringstream config(
        "Version=t\nDefaultMaxLevels=1\nLevelChallenge_1=SearchLight:Rotation::Quake:Unknown\nLevelSize_1=5\n"
        "LevelTileSet_1=jungle\n");
    game::GameState level;
    level.initialize(config);
    level.setCurrentLevel(1);
    auto list = VisualChallengeFactory::create(level.prepareChallenges());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(std::dynamic_pointer_cast<TorchChallenge>(list[0])->getRadius(), 40);
    EXPECT_TRUE(std::dynamic_pointer_cast<SearchLightChallenge>(list[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<RotationChallenge>(list[2]));
    EXPECT_TRUE(std::dynamic_pointer_cast<QuakeChallenge>(list[3]));
}

TEST_F(ChallengeRulesTest, ARetriedLevelKeepsItsChallengeSounds) {
    auto* pool = ui::SoundManager::getSoundBank();
    if (!pool) GTEST_SKIP() << "no sound device";
    const std::vector<VisualChallengeDescriptor> level = {{VisualChallengeKind::Quake},
                                                          {VisualChallengeKind::Lightning}};
    VisualChallengeFactory::setLevelChallenges(*view, level);
    EXPECT_TRUE(pool->hasSound(ui::SoundManager::SOUND_QUAKE));
    frame();
    frame();
    EXPECT_TRUE(pool->getPlayListInstance(QuakeChallenge::kSoundKey));
    // The retry: the old challenges go (stopping and unloading), the new ones load again.
    VisualChallengeFactory::setLevelChallenges(*view, level);
    EXPECT_TRUE(pool->hasSound(ui::SoundManager::SOUND_QUAKE));
    EXPECT_TRUE(pool->hasSound(ui::SoundManager::SOUND_LIGHTNING));
    EXPECT_FALSE(pool->getPlayListInstance(QuakeChallenge::kSoundKey));
    view->clearVisualChallenges();
    EXPECT_FALSE(pool->hasSound(ui::SoundManager::SOUND_QUAKE));
    EXPECT_FALSE(pool->hasSound(ui::SoundManager::SOUND_LIGHTNING));
}

TEST_F(ChallengeRulesTest, RemovingALevelsChallengesLeavesTheViewAsWithoutThem) {
    setupLevel(2);
    frame();
    const ViewState bare = viewState();
    struct Case {
        std::vector<VisualChallengeKind> kinds;
        bool changesTheView;  // the creature and the snow only draw over it
    };
    using K = VisualChallengeKind;
    for (const Case& c :
         {Case{{K::Rotation}, true}, Case{{K::Quake}, true}, Case{{K::NoPath}, true}, Case{{K::InvisibleFlood}, true},
          Case{{K::Lightning}, true}, Case{{K::Torch}, true}, Case{{K::SearchLight, K::Torch}, true},
          Case{{K::MouseOverlay}, false}, Case{{K::Snow}, false},
          Case{{K::SearchLight, K::Torch, K::Rotation, K::Quake, K::NoPath, K::InvisibleFlood, K::Lightning,
                K::MouseOverlay, K::Snow},
               true}}) {
        SCOPED_TRACE(testing::Message() << int(c.kinds[0]) << " and " << c.kinds.size() - 1 << " more");
        std::vector<VisualChallengeDescriptor> list;
        for (K k : c.kinds) list.push_back({k, k == K::Torch ? 40 : 0});
        VisualChallengeFactory::setLevelChallenges(*view, list);
        for (int i = 0; i < 12; ++i) frame(i % 2 ? 16 : 200);
        if (c.changesTheView) {
            EXPECT_NE(viewState(), bare);
        }
        // Removed between frames, as a level's set-up does.
        view->clearVisualChallenges();
        EXPECT_EQ(viewState(), bare);
        frame();
        EXPECT_EQ(viewState(), bare);
    }
}

}  // namespace
}  // namespace quorvel::test
