#include "tessara/drawable/ParticleGeneratorInstance.h"

#include <GL/gl.h>

#include "tessara/TessaraConstants.h"
#include "tessara/drawable/ParticleGenerator.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureManager.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

ParticleGeneratorInstance::ParticleGeneratorInstance(std::shared_ptr<ParticleGenerator> generator)
    : mGenerator(std::move(generator)) {
    if (!mGenerator) throw NullError("Particle system without a generator");
    int n = mGenerator->getMaxParticles();
    if (n < 0) throw IllegalArgumentError("Particle system with " + std::to_string(n) + " particles");
    mParticles.resize(size_t(n));
    reset();
}

void ParticleGeneratorInstance::reset() {
    for (Particle& p : mParticles) {
        mGenerator->resetLife(p, true);
        mGenerator->resetLocation(p, true);
        mGenerator->resetForces(p, true);
        mGenerator->resetColor(p, true);
    }
    mAnyActive = true;
}

void ParticleGeneratorInstance::animate() {
    int64_t now = TessaraConstants::currentTimeMillis();
    int fps = mGenerator->getFPS();
    if (fps == 0) throw ArithmeticError("/ by zero: particle generator frame rate 0");
    int64_t frameTime = 1000 / fps;
    if (now - mLastUpdate <= frameTime) return;
    mAnyActive = false;
    for (Particle& p : mParticles) {
        if (!p.active) continue;
        mGenerator->updateParticle(p);
        // A particle that dies in this step still counts.
        mAnyActive = true;
    }
    mLastUpdate = now;
}

void ParticleGeneratorInstance::draw(int ww, int wh, int x, int y) { draw(ww, wh, x, y, 1.0f); }

void ParticleGeneratorInstance::draw(int ww, int wh, int x, int y, float) {
    // What was collected before is drawn under the state it was collected in.
    QuadBatch::flush();
    bool lighting = glIsEnabled(GL_LIGHTING);
    bool blend = glIsEnabled(GL_BLEND);
    bool alphaTest = glIsEnabled(GL_ALPHA_TEST);
    if (lighting) glDisable(GL_LIGHTING);
    if (alphaTest) glDisable(GL_ALPHA_TEST);
    // Additive unless the caller already chose a blend mode.
    if (!blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    const std::string& name = mGenerator->getTextureName();
    // The particles, each in its own colour, in one call where nothing stops collecting.
    QuadBatch::Scope batch;
    const bool collected = QuadBatch::isCollecting();
    const auto grid = TextureManager::getTexture(name);
    const int w = grid ? grid->getWidth() : 0;
    const int h = grid ? grid->getHeight() : 0;
    for (Particle& p : mParticles) {
        if (!p.active || !grid) continue;
        if (collected)
            QuadBatch::setColour(p.r, p.g, p.b, p.life);
        else
            glColor4f(p.r, p.g, p.b, p.life);
        float left = float(x) + p.position[0] - float(w / 2);
        float top = float(y) + p.position[1] - float(h);
        // Wholly above-left or wholly below-right of the window: born again at the next sub-step.
        if ((left + float(w) < 0.0f && top + float(h) < 0.0f) || (left > float(ww) && top > float(wh))) {
            p.life = 0.0f;
            continue;
        }
        grid->draw(wh, left, top, p.position[2]);
    }
    QuadBatch::flush();
    QuadBatch::clearColour();
    if (lighting) glEnable(GL_LIGHTING);
    if (alphaTest) glEnable(GL_ALPHA_TEST);
    if (!blend) glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace quorvel::tessara::drawable
