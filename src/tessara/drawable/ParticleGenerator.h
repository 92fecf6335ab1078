#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tessara/drawable/Animation.h"
#include "tessara/drawable/Particle.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/util/DataInputStream.h"

namespace quorvel::tessara::drawable {

// The shared description of a particle system: the registered picture every particle shows, the
// number of particles, how often and how far they move, gravity, the range of their initial
// forces and their colours. Each use gets a ParticleGeneratorInstance that owns the particles.
// The four per-particle operations are virtual so that a derived generator can change the motion.
class ParticleGenerator : public Animation {
public:
    static constexpr int RED = 0;
    static constexpr int GREEN = 1;
    static constexpr int BLUE = 2;
    static constexpr int X = 0;
    static constexpr int Y = 1;
    static constexpr int Z = 2;

    // Limits for records read from files: every instance allocates its particles, and every update
    // step runs the sub-steps for each of them.
    static constexpr int32_t kMaxParticles = 65536;
    static constexpr int32_t kMaxColors = 65536;
    static constexpr int32_t kMaxSpeed = 1000;
    // The particle sub-steps one update step (one frame at most) may run: particles times
    // sub-steps, a generator without sub-steps counting its particles once. The game's snow runs
    // 1000 (1000 flakes, one sub-step each), a 65th of this; the largest particle count alone
    // fits at one sub-step. Beyond it, a 72-byte record could hold every frame for seconds.
    static constexpr int64_t kMaxWorkPerStep = 65536;
    // What one update step of a generator with these values costs, in particle sub-steps.
    static constexpr int64_t workPerStep(int32_t particles, int32_t speed) {
        return int64_t(particles < 0 ? 0 : particles) * (speed < 1 ? 1 : speed);
    }

    struct Color3 {
        float r;
        float g;
        float b;
        bool operator==(const Color3&) const = default;
    };

    // 60 steps per second, one sub-step each, no gravity, forces -0.2 to 0.2 along every axis,
    // no colour list, colour ranges 0 to 10 tenths, continuous.
    ParticleGenerator(std::string textureName, int maxParticles);

    // The body (after the tag). A frame rate below 1, a particle count outside 0 to kMaxParticles,
    // a sub-step count above kMaxSpeed, more work per step than kMaxWorkPerStep or a colour count
    // outside 0 to kMaxColors is a FormatError.
    static std::shared_ptr<ParticleGenerator> read(util::DataInputStream& in);

    using Drawable::draw;
    void write(util::DataOutputStream& out) const override;
    void recalcSize() override {}
    int getWidth() const override { return 0; }
    int getHeight() const override { return 0; }
    // The description itself draws nothing; its instances draw the particles.
    void draw(int, int, int, int, float) override {}
    void draw(int, int, int, int) override {}
    void appendTextureNames(std::vector<std::string>& names) const override { names.push_back(mTextureName); }
    // A rate below 1 is an IllegalArgumentError, as in a record: 0 would divide by zero and a
    // negative rate would make every animate call a step.
    void setFPS(int fps) override;
    int getFPS() const override { return mFPS; }
    std::unique_ptr<AnimationInstance> createAnimationInstance() override;

    void setSpeed(int speed) { mSpeed = speed; }
    int getSpeed() const { return mSpeed; }
    // Takes effect for instances made afterwards.
    void setMaxParticles(int n) { mMaxParticles = n; }
    int getMaxParticles() const { return mMaxParticles; }
    void setMinInitialForce(float f) { mMinForce = f; }
    void setMaxInitialForce(float f) { mMaxForce = f; }
    float getMinInitialForce() const { return mMinForce; }
    float getMaxInitialForce() const { return mMaxForce; }
    void setGravity(float x, float y, float z) { mGravity = {x, y, z}; }
    const std::array<float, 3>& getGravity() const { return mGravity; }
    void setContinuous(bool c) { mContinuous = c; }
    bool getContinuous() const { return mContinuous; }
    // Channel RED, GREEN or BLUE (else IndexError); the range in tenths.
    void setColorRange(int channel, int min, int max);
    int getMinColor(int channel) const;
    int getMaxColor(int channel) const;
    // Axis X, Y or Z (else IndexError).
    void setAxisEnabled(int axis, bool on);
    bool isAxisEnabled(int axis) const;
    void addColor(float r, float g, float b);
    // Empty when there is no colour list.
    const std::vector<Color3>& getColors() const;
    bool hasColorList() const { return mColors.has_value(); }
    const std::string& getTextureName() const { return mTextureName; }
    // The registered grid of the texture name, or nullptr.
    std::shared_ptr<TextureWrapper> getTexture() const;

    virtual void updateParticle(Particle& p);
    virtual void resetLocation(Particle& p, bool forced);
    virtual void resetLife(Particle& p, bool forced);
    virtual void resetForces(Particle& p, bool forced);
    void resetColor(Particle& p, bool forced);
    void resetParticle(Particle& p, bool forced);

private:
    std::string mTextureName;
    int32_t mMaxParticles;
    int32_t mFPS = 60;
    int32_t mSpeed = 1;
    std::array<float, 3> mGravity = {0.0f, 0.0f, 0.0f};
    float mMinForce = -0.2f;
    float mMaxForce = 0.2f;
    std::optional<std::vector<Color3>> mColors;
    std::array<int32_t, 3> mMinColors = {0, 0, 0};
    std::array<int32_t, 3> mMaxColors = {10, 10, 10};
    std::array<bool, 3> mAxis = {true, true, true};
    bool mContinuous = true;
};

}  // namespace quorvel::tessara::drawable
