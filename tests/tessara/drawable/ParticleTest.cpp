/*
 * Tests for particle generators and their instances. Particles are born with values drawn from the
 * random source, which a test can fix through `TessaraConstants::setUniformSource`. Tests update
 * single particles, step whole instances against the fake clock, and check that non-continuous
 * particles die and make the instance done. Records are round-tripped through the drawable stream
 * and damaged ones must be refused with named messages. Drawing tests open a real GL window,
 * register a texture in SetUp and undo both in TearDown, comparing pixels against expected blends
 * or against squares drawn one by one.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <random>

#include "platform/GlPointSprites.h"
#include "support/GlFixture.h"
#include "support/TilesSupport.h"
#include "tessara/TessaraConstants.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "tessara/drawable/ParticleGenerator.h"
#include "tessara/drawable/ParticleGeneratorInstance.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureWrapper.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using tessara::TessaraConstants;
using tessara::drawable::Drawable;
using tessara::drawable::DrawableInputStream;
using tessara::drawable::Particle;
using tessara::drawable::ParticleGenerator;
using tessara::drawable::ParticleGeneratorInstance;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;

class ParticleTest : public ClockTest {
protected:
    // Puts back a uniform [0, 1) source on a seeded engine, so that a constant source set by one
    // test does not reach the next.
    void TearDown() override {
        TessaraConstants::setUniformSource([] { return std::uniform_real_distribution<double>(0.0, 1.0)(engine()); });
        ClockTest::TearDown();
    }
    // Created once on first use with seed 12345; its state carries on from test to test.
    static std::mt19937_64& engine() {
        static std::mt19937_64 e{12345};
        return e;
    }
    // Every draw answers u.
    void constantRandom(double u) {
        TessaraConstants::setUniformSource([u] { return u; });
    }
    static ParticleGeneratorInstance& inst(std::unique_ptr<tessara::drawable::AnimationInstance>& p) {
        return dynamic_cast<ParticleGeneratorInstance&>(*p);
    }
};

// Euclidean length of a 3-vector.
float length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST_F(ParticleTest, NewInstanceBearsEveryParticleWithDefaults) {
    auto g = std::make_shared<ParticleGenerator>("spark", 10);
    auto p = g->createAnimationInstance();
    // Creating the instance bears all particles at once.
    ASSERT_EQ(inst(p).getParticles().size(), 10u);
    for (const Particle& q : inst(p).getParticles()) {
        EXPECT_TRUE(q.active);
        // Fade, force and colour are random, so only their ranges are checked, with small float
        // slack. The force magnitude is at most 0.2, and each channel is a multiple of 0.1.
        EXPECT_EQ(q.life, 1.0f);
        EXPECT_GE(q.fade, 0.001f - 1e-7f);
        EXPECT_LE(q.fade, 0.01f + 1e-7f);
        EXPECT_EQ(length(q.position), 0.0f);
        EXPECT_LE(length(q.force), 0.2f * 1.002f);
        for (float c : {q.r, q.g, q.b}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LE(c, 1.0f);
            EXPECT_NEAR(c * 10.0f, std::round(c * 10.0f), 1e-5f);
        }
    }
    EXPECT_FALSE(p->isDone());
}

TEST_F(ParticleTest, RandomDrawsFixWhatEachParticleGets) {
    // With u = 0.75 everywhere: fade (68 + 10) / 10000, magnitude -0.2 + 0.4 * 0.75 = 0.1 along
    // the normalised (0.5, 0.5, 0.5), channels floor(7.5 + 0.5) / 10.
    constantRandom(0.75);
    auto g = std::make_shared<ParticleGenerator>("spark", 1);
    auto p = g->createAnimationInstance();
    const Particle& q = inst(p).getParticles()[0];
    EXPECT_FLOAT_EQ(q.fade, 0.0078f);
    for (float f : q.force) EXPECT_NEAR(f, 0.1f / std::sqrt(3.0f), 1e-4f);
    EXPECT_NEAR(length(q.force), 0.1f, 0.0002f);
    EXPECT_FLOAT_EQ(q.r, 0.8f);
    EXPECT_FLOAT_EQ(q.b, 0.8f);

    // A colour list: entry nearest(u * (n - 1)), so the 3rd of 4 at u = 0.75.
    g->addColor(1, 0, 0);
    g->addColor(0, 1, 0);
    g->addColor(0, 0, 1);
    g->addColor(1, 1, 1);
    // Reset re-bears the particle with the list: 0.75 × 3 = 2.25 is nearest entry 2, which is (0,
    // 0, 1). The particle is read again through the instance instead of through the earlier
    // reference `q`.
    p->reset();
    EXPECT_EQ(inst(p).getParticles()[0].b, 1.0f);
    EXPECT_EQ(inst(p).getParticles()[0].r, 0.0f);
}

TEST_F(ParticleTest, DisabledAxesGetNoForce) {
    struct Case {
        std::vector<int> off;
    };
    // With a minimum force of 0.1, magnitudes lie in [0.1, 0.2], which 0.15 ± 0.051 covers. With
    // all three axes off the length is 0, so it is not checked then.
    for (const Case& c : {Case{{2}}, Case{{0, 1}}, Case{{0, 1, 2}}}) {
        auto g = std::make_shared<ParticleGenerator>("spark", 20);
        g->setMinInitialForce(0.1f);  // never a zero magnitude
        for (int a : c.off) g->setAxisEnabled(a, false);
        auto p = g->createAnimationInstance();
        for (const Particle& q : inst(p).getParticles()) {
            for (int a : c.off) EXPECT_EQ(q.force[a], 0.0f);
            if (c.off.size() < 3) {
                EXPECT_NEAR(length(q.force), 0.15f, 0.051f);
            }
        }
    }
    auto g = std::make_shared<ParticleGenerator>("spark", 1);
    // Axis 3 is past Z, and channel -1 is before the first, so both throw IndexError.
    EXPECT_THROW(g->setAxisEnabled(3, false), IndexError);
    EXPECT_THROW(g->setColorRange(-1, 0, 1), IndexError);
}

TEST_F(ParticleTest, LifeExactlyZeroStillMovesThenTheNextSubStepResets) {
    auto g = std::make_shared<ParticleGenerator>("spark", 1);
    g->setGravity(0, 1, 0);
    auto p = g->createAnimationInstance();
    Particle& q = inst(p).getParticles()[0];
    q.life = 0.5f;
    q.fade = 0.25f;
    q.force[0] = 2;
    q.force[1] = 0;
    q.force[2] = 0;
    // First call: x 0 + 2 = 2, y stays 0, then gravity raises the y force to 1 and life falls to
    // 0.25. Second call: x 4, y 1, life exactly 0.
    g->updateParticle(q);
    g->updateParticle(q);
    EXPECT_EQ(q.life, 0.0f);
    EXPECT_EQ(q.position[0], 4.0f);
    EXPECT_EQ(q.position[1], 1.0f);  // gravity is added after the move
    // Life at 0 counts as dead here, so this call bears the particle again at the origin with life
    // 1.
    g->updateParticle(q);
    EXPECT_EQ(q.life, 1.0f);
    EXPECT_EQ(q.position[0], 0.0f);
}

TEST_F(ParticleTest, StepsAtTheRateAndOnlyWhenMoreThanOneFrameTimePassed) {
    auto g = std::make_shared<ParticleGenerator>("spark", 1);
    g->setFPS(10);  // 100 ms
    g->setSpeed(3);
    // Minimum and maximum force 1 with only Y enabled make the force exactly ±1 on Y. Fade 0 keeps
    // the particle alive for the whole test.
    g->setMinInitialForce(1);
    g->setMaxInitialForce(1);
    g->setAxisEnabled(0, false);
    g->setAxisEnabled(2, false);
    auto p = g->createAnimationInstance();
    Particle& q = inst(p).getParticles()[0];
    q.fade = 0;
    float fy = q.force[1];
    ASSERT_NEAR(std::fabs(fy), 1.0f, 0.002f);
    // 100 ms after a start of 0 is not more than one frame time.
    at(100);
    p->animate();  // a new instance waits for the clock to pass one frame time
    EXPECT_EQ(q.position[1], 0.0f);
    at(101);
    p->animate();
    EXPECT_FLOAT_EQ(q.position[1], 3 * fy);  // three sub-steps
    // Exactly 100 ms after the step at 101, so no step.
    at(201);
    p->animate();
    EXPECT_FLOAT_EQ(q.position[1], 3 * fy);
    // A rate below 1 is refused as in a record and the rate stays: a negative one would make
    // every call a step.
    for (int fps : {0, -5}) EXPECT_THROW(g->setFPS(fps), IllegalArgumentError) << fps;
    EXPECT_EQ(g->getFPS(), 10);
    // 200 ms after 101, yet a single step of three sub-steps.
    at(301);
    p->animate();
    EXPECT_FLOAT_EQ(q.position[1], 6 * fy);
    at(302);
    p->animate();
    EXPECT_FLOAT_EQ(q.position[1], 6 * fy);
}

TEST_F(ParticleTest, WithoutContinuousParticlesDieDoneFollowsAndResetRevives) {
    auto g = std::make_shared<ParticleGenerator>("spark", 5);
    g->setContinuous(false);
    g->setFPS(1000);  // a step whenever the clock moved
    auto p = g->createAnimationInstance();
    // Every call below is 10 ms after the last, so at 1000 fps each one is one step.
    for (Particle& q : inst(p).getParticles()) q.fade = 0.4f;
    int64_t t = 10;
    // Life 1.0 -> 0.6 -> 0.2 -> below 0: dead in the third step, which still counts as active.
    for (int i = 0; i < 3; ++i) {
        at(t += 10);
        p->animate();
        EXPECT_FALSE(p->isDone()) << i;
    }
    for (const Particle& q : inst(p).getParticles()) EXPECT_FALSE(q.active);
    at(t += 10);
    // A step with no active particle left makes the instance done.
    p->animate();
    EXPECT_TRUE(p->isDone());
    p->reset();
    EXPECT_FALSE(p->isDone());
    for (const Particle& q : inst(p).getParticles()) {
        EXPECT_TRUE(q.active);
        EXPECT_EQ(q.life, 1.0f);
    }
}

// Sets every field the record holds to a distinctive value: a name, count, rate, speed, gravity,
// flag, force range, colour list, channel ranges and a disabled axis.
std::shared_ptr<ParticleGenerator> unusualGenerator() {
    auto g = std::make_shared<ParticleGenerator>("ember", 77);
    g->setFPS(24);
    g->setSpeed(3);
    g->setGravity(0.5f, -1.25f, 2.0f);
    g->setContinuous(false);
    g->setMinInitialForce(-0.75f);
    g->setMaxInitialForce(1.5f);
    g->addColor(1.0f, 0.5f, 0.25f);
    g->addColor(0.0f, 0.125f, 1.0f);
    g->setColorRange(ParticleGenerator::RED, 2, 9);
    g->setColorRange(ParticleGenerator::GREEN, 1, 3);
    g->setColorRange(ParticleGenerator::BLUE, 0, 10);
    g->setAxisEnabled(ParticleGenerator::Y, false);
    return g;
}

TEST_F(ParticleTest, RecordRoundTripsThroughTheDrawableStream) {
    auto g = unusualGenerator();
    Bytes b = writeBytes([&](auto& out) { g->write(out); });
    // Tag 3, the name, three ints, gravity, the flag, two forces, two colours, three triples.
    EXPECT_EQ(b.size(), 4u + 2 + 5 + 12 + 12 + 1 + 8 + 4 + 24 + 27);
    std::istringstream is(str(b));
    DrawableInputStream in(is);
    // Reads through a stream object here, and later through the static `readDrawable` via
    // `readFrom`.
    auto d = in.readDrawable();
    auto r = std::dynamic_pointer_cast<ParticleGenerator>(d);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getTextureName(), "ember");
    EXPECT_EQ(r->getMaxParticles(), 77);
    EXPECT_EQ(r->getFPS(), 24);
    EXPECT_EQ(r->getSpeed(), 3);
    EXPECT_EQ(r->getGravity(), (std::array<float, 3>{0.5f, -1.25f, 2.0f}));
    EXPECT_FALSE(r->getContinuous());
    EXPECT_EQ(r->getMinInitialForce(), -0.75f);
    EXPECT_EQ(r->getMaxInitialForce(), 1.5f);
    ASSERT_EQ(r->getColors().size(), 2u);
    EXPECT_EQ(r->getColors()[1], (ParticleGenerator::Color3{0.0f, 0.125f, 1.0f}));
    EXPECT_EQ(r->getMinColor(ParticleGenerator::RED), 2);
    EXPECT_EQ(r->getMaxColor(ParticleGenerator::GREEN), 3);
    EXPECT_FALSE(r->isAxisEnabled(ParticleGenerator::Y));
    EXPECT_TRUE(r->isAxisEnabled(ParticleGenerator::Z));
    // Writing the record read back gives the same bytes.
    EXPECT_EQ(writeBytes([&](auto& out) { r->write(out); }), b);

    // No colour list is written as none and read back as none.
    auto plain = std::make_shared<ParticleGenerator>("dust", 3);
    auto back = std::dynamic_pointer_cast<ParticleGenerator>(
        readFrom(writeBytes([&](auto& out) { plain->write(out); }),
                 [](auto& in) { return DrawableInputStream::readDrawable(in); }));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->hasColorList());
    std::vector<std::string> names;
    // The texture names appended are only the generator's own.
    back->appendTextureNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"dust"});
}

TEST_F(ParticleTest, DamagedRecordsAreRefusedClearly) {
    Bytes good = writeBytes([&](auto& out) { unusualGenerator()->write(out); });
    // Offsets after the tag: name 2 + 5, then maxParticles, fps, speed; the colour count at 48.
    const size_t kCount = 4 + 7, kFps = kCount + 4, kSpeed = kFps + 4, kColours = kSpeed + 4 + 12 + 1 + 8;
    struct Case {
        size_t offset;
        int32_t value;
        std::string message;
    };
    // Each case overwrites one 4-byte field and expects a FormatError whose message holds the
    // given text and the generator's name. The particle budget is count × speed ≤ 65536: 77 × 1000
    // = 77000 and 65536 × 3 are over it.
    for (const Case& c : {
             Case{kFps, 0, "frame rate 0"},
             Case{kFps, -5, "frame rate -5"},
             Case{kCount, -1, "The particle count of particle generator \"ember\" is negative: -1"},
             Case{kCount, 1 << 30,
                  "The particle count of particle generator \"ember\" is 1073741824, more than the 65536 allowed"},
             Case{kSpeed, 1 << 28, "sub-steps"},
             // 77 particles: each update step may run 65536 sub-steps in all.
             Case{kSpeed, 1000, "77 particles of 1000 sub-steps each per update; at most 65536"},
             Case{kCount, 65536, "65536 particles of 3 sub-steps"},
             Case{kColours, -2, "The colour count of particle generator \"ember\" is negative: -2"},
             Case{kColours, 0x7FFFFFFF, "The colour count of particle generator \"ember\" is 2147483647"},
         }) {
        Bytes b = good;
        // Writes the value big-endian, shifting right by 24, 16, 8 and then 0.
        for (int i = 0; i < 4; ++i) b[c.offset + size_t(i)] = uint8_t(uint32_t(c.value) >> (24 - 8 * i));
        try {
            readFrom(b, [](auto& in) { return DrawableInputStream::readDrawable(in); });
            // Reached only when reading does not throw. Any exception other than FormatError
            // leaves the test and fails it.
            ADD_FAILURE() << c.message;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("ember"), std::string::npos) << e.what();
        }
    }
    // Right at the budget (no sub-steps count as one).
    for (auto [count, speed] : {std::pair{65536, 1}, std::pair{65536, -4}, std::pair{65, 1000}}) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) {
            b[kCount + size_t(i)] = uint8_t(uint32_t(count) >> (24 - 8 * i));
            b[kSpeed + size_t(i)] = uint8_t(uint32_t(speed) >> (24 - 8 * i));
        }
        auto r = std::dynamic_pointer_cast<ParticleGenerator>(
            readFrom(b, [](auto& in) { return DrawableInputStream::readDrawable(in); }));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->getSpeed(), speed);
    }
    // A record cut short anywhere fails on the end of the input.
    for (size_t n : {size_t(4), kFps + 2, good.size() - 1}) {
        Bytes cut(good.begin(), good.begin() + ptrdiff_t(n));
        EXPECT_THROW(readFrom(cut, [](auto& in) { return DrawableInputStream::readDrawable(in); }), IOError) << n;
    }
}

std::string screenshot(const std::string& name) {
    // Screenshots go under the test binary directory, which is created if it is missing.
    std::filesystem::path dir = std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Channel readers for a packed pixel: red in the top byte, then green, then blue.
uint8_t red(uint32_t c) { return uint8_t(c >> 24); }
uint8_t green(uint32_t c) { return uint8_t(c >> 16); }
uint8_t blue(uint32_t c) { return uint8_t(c >> 8); }

class ParticleDrawTest : public ParticleTest {
protected:
    // The clear colour 0.4 blue reads back as 102. The generator's list holds only red, so all
    // three particles are red.
    void SetUp() override {
        ParticleTest::SetUp();
        mWindow = std::make_unique<GlWindow>(800, 600);
        TextureManager::addTexture("gl_spark", solidGrid(8, 8, rgba(255, 255, 255)));
        TextureManager::buildTextures();
        glClearColor(0.0f, 0.0f, 0.4f, 1.0f);
        mWindow->clear();
        mGenerator = std::make_shared<ParticleGenerator>("gl_spark", 3);
        mGenerator->addColor(1, 0, 0);
        mInstance = mGenerator->createAnimationInstance();
        auto& ps = inst(mInstance).getParticles();
        // On screen, half alive; far below and right of the window; below the window only.
        place(ps[0], 0, 0, 0.5f);
        place(ps[1], 1000, 1000, 1.0f);
        place(ps[2], 200, 700, 1.0f);
    }
    void TearDown() override {
        // The instance goes before its texture is removed, and the window is closed last.
        mInstance.reset();
        TextureManager::removeTexture("gl_spark");
        glClearColor(0, 0, 0, 0);
        mWindow.reset();
        ParticleTest::TearDown();
    }
    static void place(Particle& p, float x, float y, float life) {
        p.position[0] = x;
        p.position[1] = y;
        p.life = life;
    }
    std::unique_ptr<GlWindow> mWindow;
    std::shared_ptr<ParticleGenerator> mGenerator;
    std::unique_ptr<tessara::drawable::AnimationInstance> mInstance;
};

TEST_F(ParticleDrawTest, AdditiveTintedByLifeBottomCentredAndOffWindowParticlesReborn) {
    // Lighting is switched on only to check that drawing gives it back.
    glEnable(GL_LIGHTING);
    mInstance->draw(*mWindow, 100, 100);
    mWindow->savePng(screenshot("particles_additive.png"));
    // The 8 x 8 picture's bottom centre on (100, 100): x 96..103, y 92..99.
    uint32_t lit = mWindow->pixel(100, 96);
    // Half life gives half of 255 red, about 128, added on top of the background's 102 blue.
    EXPECT_NEAR(red(lit), 128, 2);
    EXPECT_EQ(green(lit), 0);
    EXPECT_NEAR(blue(lit), 102, 2);  // added to, not covered
    // x 95 is left of the picture's 96..103 and y 100 is just below its bottom; y 99 is inside it.
    EXPECT_EQ(mWindow->pixel(95, 96), rgba(0, 0, 102));
    EXPECT_EQ(mWindow->pixel(100, 100), rgba(0, 0, 102));
    EXPECT_NE(mWindow->pixel(100, 99), rgba(0, 0, 102));
    const auto& ps = inst(mInstance).getParticles();
    EXPECT_EQ(ps[1].life, 0.0f);  // wholly below and right: born again at its next sub-step
    EXPECT_EQ(ps[2].life, 1.0f);  // only below: kept
    // The state is handed back as found, the colour white.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    glDisable(GL_LIGHTING);
}

TEST_F(ParticleDrawTest, BlendingAlreadyOnKeepsTheCallersMode) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With the caller's blend kept, red is 255 × 0.5 ≈ 128 and blue 102 × (1 − 0.5) = 51. Scale 3
    // leaves the picture 8 wide, so x 104 is still background.
    mInstance->draw(*mWindow, 100, 100, 3.0f);  // the scale changes nothing
    uint32_t mixed = mWindow->pixel(100, 96);
    EXPECT_NEAR(red(mixed), 128, 2);
    EXPECT_NEAR(blue(mixed), 51, 2);
    EXPECT_EQ(mWindow->pixel(104, 96), rgba(0, 0, 102));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
}

// Particles on whole pixels inside the window are drawn as point sprites; what shows is what
// their squares give: over each other, across the window's edges, at fractions of a pixel, in
// colours and opacities of their own.
TEST_F(ParticleDrawTest, ManyParticlesLookAsTheirSquaresDo) {
    // A picture with a top and a bottom, so that a flipped one shows.
    TextureManager::addTexture("gl_flake", std::make_shared<TextureWrapper>(makeTexture(8, 8, 8, 8, [](int x, int y) {
                                   // Alpha is 0 where x + y < 3 and 60 + 20y elsewhere; green and
                                   // blue change with y, so a flipped picture reads differently.
                                   return rgba(uint8_t(30 * x), uint8_t(200 - 20 * y), uint8_t(40 + 25 * y),
                                               uint8_t(x + y < 3 ? 0 : 60 + 20 * y));
                               })));
    TextureManager::buildTextures();
    auto generator = std::make_shared<ParticleGenerator>("gl_flake", 400);
    auto instance = generator->createAnimationInstance();
    auto& ps = inst(instance).getParticles();
    for (size_t i = 0; i < ps.size(); ++i) {
        Particle& p = ps[i];
        // x runs from -10 to 219 and y from -5 to 184, so some particles cross the left and top
        // edges. Every 50th particle, from i = 7, sits half a pixel off in x.
        p.position[0] = float((i * 37) % 230) - 10.0f + (i % 50 == 7 ? 0.5f : 0.0f);
        p.position[1] = float((i * 53) % 190) - 5.0f;
        p.position[2] = 0.0f;
        p.r = float(i % 3) / 2.0f;
        p.g = 1.0f;
        p.b = float(i % 5) / 4.0f;
        // Lives from 0.30 to 0.99 serve as each square's opacity.
        p.life = float(30 + i % 70) / 100.0f;
    }
    const int wh = mWindow->getHeight();
    auto region = [&] {
        std::vector<uint32_t> px(260 * 220);
        // `glReadPixels` counts rows from the bottom, so the top 220 rows start at `wh - 220`.
        glReadPixels(0, wh - 220, 260, 220, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    mWindow->clear();
    // Drains any earlier GL errors, so the check after drawing sees only errors from the draw.
    while (glGetError() != GL_NO_ERROR) {
    }
    instance->draw(*mWindow, 0, 10);
    const auto drawn = region();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // As point sprites where the GL has them, else as squares.
    EXPECT_EQ(inst(instance).pointsDrawn() > 300u, platform::GlPointSprites::available(8));

    // Each particle's square, one by one.
    mWindow->clear();
    // The reference draws each square with additive blending and no alpha test, coloured (r, g, b,
    // life). Each is placed by its bottom centre, 4 left and 8 up from the particle, offset 10
    // down like the draw at (0, 10). The pixels must match exactly.
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const auto flake = TextureManager::getTexture("gl_flake");
    for (const Particle& p : ps) {
        glColor4f(p.r, p.g, p.b, p.life);
        flake->draw(wh, p.position[0] - 4.0f, 10.0f + p.position[1] - 8.0f, 0.0f);
    }
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glColor4f(1, 1, 1, 1);
    EXPECT_EQ(drawn, region());
    TextureManager::removeTexture("gl_flake");
}

TEST_F(ParticleDrawTest, UnregisteredPictureDrawsNothingButParticlesStillMove) {
    TextureManager::removeTexture("gl_spark");
    // With the picture unregistered, nothing shows at the spot where particle 0 was drawn before.
    mInstance->draw(*mWindow, 100, 100);
    EXPECT_EQ(mWindow->pixel(100, 96), rgba(0, 0, 102));
    Particle& p = inst(mInstance).getParticles()[0];
    p.force[0] = 1;
    p.fade = 0;
    // One step at 1000 ms with force 1 and fade 0 moves x from 0 to 1, a single sub-step.
    at(1000);
    mInstance->animate();
    EXPECT_EQ(p.position[0], 1.0f);
}

}  // namespace
}  // namespace quorvel::test
