#include "tessara/drawable/ParticleGeneratorInstance.h"

#include <GL/gl.h>

#include <cmath>

#include "platform/GlPointSprites.h"
#include "tessara/TessaraConstants.h"
#include "tessara/drawable/ParticleGenerator.h"
#include "tessara/drawable/PixelExact.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureWrapper.h"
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

namespace {
// Whether the picture is drawn alike as a point sprite: one texture of its own, wholly the
// picture's, square, at the size it was uploaded with.
bool drawsAsPoint(const TextureWrapper& grid) {
    if (grid.getCols() != 1 || grid.getRows() != 1) return false;
    const Texture& t = grid.getTexture(0, 0);
    const TextureCoords& c = t.getTexCoords();
    return t.isInit() && !t.isDeleted() && !t.isInPage() && c.s0 == 0.0f && c.t0 == 0.0f && c.s1 == 1.0f &&
           c.t1 == 1.0f && t.getWidth() == t.getDimensionX() && t.getHeight() == t.getDimensionY() &&
           t.getWidth() == t.getHeight() && grid.getWidth() == t.getWidth() && grid.getHeight() == t.getHeight() &&
           platform::GlPointSprites::available(t.getWidth());
}
}  // namespace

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
    const auto grid = TextureManager::getTexture(name);
    const int w = grid ? grid->getWidth() : 0;
    const int h = grid ? grid->getHeight() : 0;
    // A particle whose square lies on whole pixels inside the window looks the same drawn as a
    // point sprite, which costs a software renderer far less than two triangles. Added light
    // is the same in any order, so the points and the other particles go in a call each.
    const bool points = !blend && grid && drawsAsPoint(*grid) && isPixelExact();
    mPoints.clear();
    {
        // The other particles, each in its own colour, in one call where nothing stops collecting.
        QuadBatch::Scope batch;
        const bool collected = QuadBatch::isCollecting();
        for (Particle& p : mParticles) {
            if (!p.active || !grid) continue;
            float left = float(x) + p.position[0] - float(w / 2);
            float top = float(y) + p.position[1] - float(h);
            // Wholly above-left or wholly below-right of the window: born again at the next sub-step.
            if ((left + float(w) < 0.0f && top + float(h) < 0.0f) || (left > float(ww) && top > float(wh))) {
                p.life = 0.0f;
                continue;
            }
            if (points && p.position[2] == 0.0f && left == std::floor(left) && top == std::floor(top) && left >= 0.0f &&
                top >= 0.0f && left + float(w) <= float(ww) && top + float(h) <= float(wh)) {
                const float cx = left + float(w) / 2.0f, cy = float(wh) - top - float(h) / 2.0f;
                mPoints.insert(mPoints.end(), {cx, cy, 0.0f, p.r, p.g, p.b, p.life});
                continue;
            }
            if (collected)
                QuadBatch::setColour(p.r, p.g, p.b, p.life);
            else
                glColor4f(p.r, p.g, p.b, p.life);
            grid->draw(wh, left, top, p.position[2]);
        }
        if (!mPoints.empty()) {
            // Texel for pixel, the nearest texel is what filtering gives, for a quarter of the
            // reads; the squares collected so far go first, still filtered.
            const bool nearest = grid->setNearest(true);
            drawPoints(*grid);
            if (nearest) grid->setNearest(false);
        }
        QuadBatch::flush();
        QuadBatch::clearColour();
    }
    if (lighting) glEnable(GL_LIGHTING);
    if (alphaTest) glEnable(GL_ALPHA_TEST);
    if (!blend) glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void ParticleGeneratorInstance::drawPoints(const TextureWrapper& grid) {
    const Texture& t = grid.getTexture(0, 0);
    constexpr GLsizei kStride = 7 * sizeof(float);
    t.bind();
    platform::GlPointSprites::begin(t.getWidth());
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, mPoints.data());
    glColorPointer(4, GL_FLOAT, kStride, mPoints.data() + 3);
    glDrawArrays(GL_POINTS, 0, GLsizei(mPoints.size() / 7));
    glPopClientAttrib();
    platform::GlPointSprites::end();
}

}  // namespace quorvel::tessara::drawable
