#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tessara/drawable/AnimationInstance.h"
#include "tessara/drawable/Particle.h"

namespace quorvel::tessara::drawable {

class ParticleGenerator;
class TextureWrapper;

// One running particle system: owns the particles (made once, reset in place), moves them at the
// generator's rate and draws them additively blended, each tinted by its colour, its life as
// opacity, the picture's bottom centre on the particle.
class ParticleGeneratorInstance : public AnimationInstance {
public:
    // Makes the particles and gives every one a forced birth.
    explicit ParticleGeneratorInstance(std::shared_ptr<ParticleGenerator> generator);

    using AnimationInstance::draw;
    void reset() override;
    bool isDone() const override { return !mAnyActive; }
    // The scale is not used.
    void draw(int windowWidth, int windowHeight, int x, int y, float scale) override;
    void draw(int windowWidth, int windowHeight, int x, int y) override;
    void animate() override;

    const std::vector<Particle>& getParticles() const { return mParticles; }
    std::vector<Particle>& getParticles() { return mParticles; }
    int64_t getLastUpdate() const { return mLastUpdate; }
    const std::shared_ptr<ParticleGenerator>& getGenerator() const { return mGenerator; }
    // How many particles the last draw drew as point sprites.
    size_t pointsDrawn() const { return mPoints.size() / 7; }

private:
    // The gathered points (x, y, z, r, g, b, a each) as sprites of the picture.
    void drawPoints(const TextureWrapper& grid);

    std::shared_ptr<ParticleGenerator> mGenerator;
    int64_t mLastUpdate = 0;
    std::vector<Particle> mParticles;
    bool mAnyActive = true;
    std::vector<float> mPoints;
};

}  // namespace quorvel::tessara::drawable
