#include "ui/vc/SnowChallenge.h"

#include <cmath>

#include "tessara/TessaraConstants.h"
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

void SnowChallenge::postApply(AbstractMazeRenderer& view) {
    if (!sSnowSprite || !sSpriteSet || !view.getWindow()) return;
    sSnowSprite->animate();
    sSnowSprite->draw(*sSpriteSet, *view.getWindow(), 0, 0);
}

}  // namespace quorvel::ui::vc
