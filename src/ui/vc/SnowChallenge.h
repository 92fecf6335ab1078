#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "tessara/SpriteInstance.h"
#include "tessara/SpriteSet.h"
#include "tessara/drawable/ParticleGenerator.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// White flakes fall over the maze, drawn by a particle system of their own after the maze and
// its darkness. The snow is made once, by the first snow level of the run, and every later snow
// level draws the same snow.
class SnowChallenge : public VisualChallenge {
public:
    static constexpr int32_t kSortOrder = 5;
    static inline const char* const kSpriteName = "snow";
    // Flakes of the snow the game makes (one sub-step each per update).
    static constexpr int32_t kFlakes = 1000;

    // Flakes that fall straight down by the gravity per step, across an area of the maze's size,
    // and start again at the top once below it; they never die.
    class SnowGenerator : public tessara::drawable::ParticleGenerator {
    public:
        SnowGenerator(std::string textureName, int maxParticles);

        void updateParticle(tessara::drawable::Particle& p) override;
        // With randomY the flake may start anywhere in the area, else at its top.
        void resetLocation(tessara::drawable::Particle& p, bool randomY) override;
        void resetLife(tessara::drawable::Particle& p, bool forced) override;
        void resetForces(tessara::drawable::Particle& p, bool forced) override;

        void setMaxWidth(int32_t w) { mMaxWidth = w; }
        void setMaxHeight(int32_t h) { mMaxHeight = h; }
        int32_t getMaxWidth() const { return mMaxWidth; }
        int32_t getMaxHeight() const { return mMaxHeight; }
        void setWind(int32_t wind);

    private:
        int32_t mMaxWidth = 2;
        int32_t mMaxHeight = 2;
    };

    SnowChallenge() = default;

    // Nothing: the snow stays for later snow levels.
    void remove(AbstractMazeRenderer&) override {}
    void postApply(AbstractMazeRenderer& view) override;
    bool needsPostApply() const override { return true; }
    // A flake a shape. With no wind and no push of their own the flakes fall straight down
    // inside their area: the snow reaches that area, grown by a flake's size.
    DrawnAfterMaze describeDrawing(const AbstractMazeRenderer& view) const override;
    int32_t getSortOrder() const override { return kSortOrder; }
    // Until the snow is made, then never again.
    int64_t getApplyRate() const override { return sSnowSprite ? -1 : 1; }
    // The view must be a TileMazeRenderer (IllegalArgumentError otherwise): the snow goes into
    // its sprite set.
    void doApply(AbstractMazeRenderer& view) override;

    static tessara::SpriteInstance* getSnowSprite() { return sSnowSprite.get(); }
    static const std::shared_ptr<tessara::SpriteSet>& getSpriteSet() { return sSpriteSet; }
    // The snow generator the shared snow draws with, or nullptr before it is made.
    static SnowGenerator* getGenerator();
    // Test seam: forgets the shared snow, as at the start of a run.
    static void resetShared();

private:
    int32_t mMaxFlakes = kFlakes;
    std::string mTexture = "snow";

    static std::shared_ptr<tessara::SpriteSet> sSpriteSet;
    static std::unique_ptr<tessara::SpriteInstance> sSnowSprite;
};

}  // namespace quorvel::ui::vc
