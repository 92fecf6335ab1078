#include "ui/vc/SnowChallenge.h"

#include <algorithm>
#include <cmath>

#include "tessara/TessaraConstants.h"
#include "tessara/drawable/ParticleGeneratorInstance.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/drawable/Window.h"
#include "ui/TileMazeRenderer.h"
#include "ui/vc/ChallengeSupport.h"
#include "util/Errors.h"

namespace quorvel::ui::vc {

using tessara::Sprite;
using tessara::SpriteInstance;
using tessara::TessaraConstants;
using tessara::drawable::Particle;
using tessara::drawable::ParticleGenerator;
using tessara::drawable::ParticleGeneratorInstance;
using tessara::drawable::TextureManager;

// The snow runs every frame on the slowest machines too: it keeps far inside the particle budget.
static_assert(ParticleGenerator::workPerStep(SnowChallenge::kFlakes, 1) * 16 <= ParticleGenerator::kMaxWorkPerStep);

std::shared_ptr<tessara::SpriteSet> SnowChallenge::sSpriteSet;
std::unique_ptr<SpriteInstance> SnowChallenge::sSnowSprite;

SnowChallenge::SnowGenerator::SnowGenerator(std::string textureName, int maxParticles)
    : ParticleGenerator(std::move(textureName), maxParticles) {
    setContinuous(true);
    setGravity(0.0f, 3.0f, 0.0f);
    setMinInitialForce(0.0f);
    setMaxInitialForce(0.0f);
    addColor(1.0f, 1.0f, 1.0f);
}

void SnowChallenge::SnowGenerator::setWind(int32_t wind) {
    const auto& g = getGravity();
    setGravity(float(wind), g[1], g[2]);
}

void SnowChallenge::SnowGenerator::resetLocation(Particle& p, bool randomY) {
    p.position[0] = float(nearestRandom(mMaxWidth));
    p.position[1] = randomY ? float(nearestRandom(mMaxHeight)) : 0.0f;
    p.position[2] = 0.0f;
}

void SnowChallenge::SnowGenerator::resetLife(Particle& p, bool) { p.life = float(50 + nearestRandom(50.0)) / 100.0f; }

void SnowChallenge::SnowGenerator::resetForces(Particle& p, bool forced) {
    ParticleGenerator::resetForces(p, forced);
    const auto& g = getGravity();
    for (size_t a = 0; a < 3; ++a) p.force[a] += g[a];
}

void SnowChallenge::SnowGenerator::updateParticle(Particle& p) {
    if (!p.active) return;
    for (int32_t i = 0; i < getSpeed(); ++i) {
        for (size_t a = 0; a < 3; ++a) p.position[a] += p.force[a];
        if (p.position[1] > float(mMaxHeight)) {
            // Again at the top, half to fully opaque (in floating point: an integer division
            // would leave nearly every restarted flake invisible).
            p.life = float(TessaraConstants::getRandom(50, 100)) / 100.0f;
            p.position[0] = float(TessaraConstants::getRandom(0, mMaxWidth));
            p.position[1] = 0.0f;
            p.position[2] = 0.0f;
            resetForces(p, false);
            resetColor(p, false);
        }
    }
}

SnowChallenge::SnowGenerator* SnowChallenge::getGenerator() {
    if (!sSpriteSet) return nullptr;
    auto sprite = sSpriteSet->getSprite(kSpriteName);
    if (!sprite) return nullptr;
    return dynamic_cast<SnowGenerator*>(sprite->getDrawable("default").get());
}

void SnowChallenge::resetShared() {
    sSnowSprite.reset();
    sSpriteSet.reset();
}

void SnowChallenge::doApply(AbstractMazeRenderer& view) {
    auto* tiles = dynamic_cast<TileMazeRenderer*>(&view);
    if (!tiles) throw IllegalArgumentError("Snow falls only on a tile maze view");
    sSpriteSet = tiles->getSpriteSet();
    if (!sSpriteSet) throw NullError("The maze view has no sprite set");
    std::shared_ptr<SnowGenerator> generator;
    auto sprite = sSpriteSet->getSprite(kSpriteName);
    if (sprite) generator = std::dynamic_pointer_cast<SnowGenerator>(sprite->getDrawable("default"));
    if (!generator) {
        // A snow sprite read from a file holds a plain particle generator, which neither knows
        // the area nor lets the flakes fall: it is replaced by a snow generator with its picture
        // and flake count.
        std::string texture = mTexture;
        int flakes = mMaxFlakes;
        if (sprite)
            if (auto plain = std::dynamic_pointer_cast<ParticleGenerator>(sprite->getDrawable("default"))) {
                texture = plain->getTextureName();
                flakes = plain->getMaxParticles();
            }
        generator = std::make_shared<SnowGenerator>(texture, flakes);
        if (!sprite) {
            sprite = std::make_shared<Sprite>();
            sSpriteSet->put(kSpriteName, sprite);
        }
        sprite->addDrawable("default", generator);
    }
    generator->setMaxWidth(view.getMazeWidth());
    generator->setMaxHeight(view.getMazeHeight());
    auto snow = std::make_unique<SpriteInstance>(kSpriteName, "default");
    snow->createAnimationInstance(*sSpriteSet);
    sSnowSprite = std::move(snow);
}

DrawnAfterMaze SnowChallenge::describeDrawing(const AbstractMazeRenderer&) const {
    DrawnAfterMaze nothing{true, Rectangle(), 0};
    if (!sSnowSprite || !sSpriteSet) return nothing;
    auto sprite = sSpriteSet->getSprite(kSpriteName);
    if (!sprite) return nothing;
    const SnowGenerator* generator = getGenerator();
    auto* flakes = dynamic_cast<const ParticleGeneratorInstance*>(sSnowSprite->getAnimationInstance());
    DrawnAfterMaze anywhere;
    anywhere.shapes = int32_t(flakes ? flakes->getParticles().size() : size_t(mMaxFlakes));
    if (!generator || !flakes) return anywhere;
    const auto& g = generator->getGravity();
    // Anything that moves a flake sideways or upwards, or off its plane, makes the reach unknown.
    if (g[0] != 0.0f || g[1] < 0.0f || g[2] != 0.0f || generator->getMinInitialForce() != 0.0f ||
        generator->getMaxInitialForce() != 0.0f)
        return anywhere;
    const auto grid = TextureManager::getTexture(generator->getTextureName());
    if (!grid) return nothing;
    // A flake starts again anywhere across the area's top; until then it keeps its column and
    // falls, at most to the area's bottom. Where the flakes are now counts as well.
    double left = 0.0, right = double(generator->getMaxWidth()), top = 0.0, bottom = double(generator->getMaxHeight());
    for (const Particle& p : flakes->getParticles()) {
        if (!(std::isfinite(p.position[0]) && std::isfinite(p.position[1]) && p.position[2] == 0.0f)) return anywhere;
        left = std::min(left, double(p.position[0]));
        right = std::max(right, double(p.position[0]));
        top = std::min(top, double(p.position[1]));
        bottom = std::max(bottom, double(p.position[1]));
    }
    // Where SpriteInstance::draw puts the particle system, and where each flake's square lies
    // from its position (ParticleGeneratorInstance::draw), with a pixel all round for filtering.
    const double x = double(sSnowSprite->getOffsetX()) - double(sprite->getWidth() / 2);
    const double y = double(sSnowSprite->getOffsetY()) - double(sprite->getHeight());
    const double w = grid->getWidth(), h = grid->getHeight(), half = double(grid->getWidth() / 2);
    const double l = std::floor(x + left - half) - 1.0;
    const double t = std::floor(y + top - h) - 1.0;
    const double r = std::ceil(x + right - half + w) + 1.0;
    const double b = std::ceil(y + bottom) + 1.0;
    if (!(l > -1e9 && t > -1e9 && r < 1e9 && b < 1e9)) return anywhere;
    return {true, Rectangle(int32_t(l), int32_t(t), int32_t(r - l), int32_t(b - t)), anywhere.shapes};
}

void SnowChallenge::postApply(AbstractMazeRenderer& view) {
    if (!sSnowSprite || !sSpriteSet || !view.getWindow()) return;
    sSnowSprite->animate();
    sSnowSprite->draw(*sSpriteSet, *view.getWindow(), 0, 0);
}

}  // namespace quorvel::ui::vc
