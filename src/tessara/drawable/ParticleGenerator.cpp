/*
 * Loads, saves and edits the shared settings of a particle system and holds the per-particle
 * rules; the particles themselves live in each ParticleGeneratorInstance. read takes a record body
 * in exactly the field order write puts out after its tag, checking counts and the cost of an
 * update before building anything. resetParticle revives or retires a particle through resetLife,
 * resetLocation, resetForces and resetColor, drawing randomness from TessaraConstants::random;
 * updateParticle runs the sub-steps that age and move a particle and resets it when its life runs
 * out.
 */
#include "tessara/drawable/ParticleGenerator.h"

#include <bit>
#include <cmath>

#include "tessara/TessaraConstants.h"
#include "tessara/drawable/ParticleGeneratorInstance.h"
#include "tessara/drawable/TextureManager.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

namespace {

double uniform() { return TessaraConstants::random(); }

int checkedIndex(int i, const char* what) {
    if (i < 0 || i > 2) throw IndexError(std::string(what) + " index " + std::to_string(i) + " outside 0 to 2");
    return i;
}

// One Newton-Raphson step from the bit-pattern estimate, in single precision as the motion was
// tuned with it.
float fastInverseSqrt(float s) {
    int32_t i = std::bit_cast<int32_t>(s);
    float y = std::bit_cast<float>(int32_t(0x5F375A86) - (i >> 1));
    return y * (1.5f - 0.5f * s * y * y);
}

}  // namespace

ParticleGenerator::ParticleGenerator(std::string textureName, int maxParticles)
    : mTextureName(std::move(textureName)), mMaxParticles(maxParticles) {}

std::shared_ptr<ParticleGenerator> ParticleGenerator::read(util::DataInputStream& in) {
    std::string name = in.readUTF();
    // The name is read first so that every error below can name the generator.
    const std::string of = " of particle generator \"" + name + "\"";
    int32_t maxParticles = in.readCount("particle count" + of, kMaxParticles);
    int32_t fps = in.readInt();
    if (fps < 1)
        throw FormatError("Particle generator \"" + name + "\" with frame rate " + std::to_string(fps) +
                          "; it must be at least 1");
    int32_t speed = in.readInt();
    if (speed > kMaxSpeed)
        throw FormatError("Particle generator \"" + name + "\" with " + std::to_string(speed) +
                          " sub-steps per update; at most " + std::to_string(kMaxSpeed) + " are allowed");
    // Checked once both values are known. Example: 1000 particles at 65 sub-steps cost 65000 and
    // pass, at 66 they cost 66000 and fail; a speed below 1 counts as 1.
    if (workPerStep(maxParticles, speed) > kMaxWorkPerStep)
        throw FormatError("Particle generator \"" + name + "\" with " + std::to_string(maxParticles) +
                          " particles of " + std::to_string(speed) + " sub-steps each per update; at most " +
                          std::to_string(kMaxWorkPerStep) + " sub-steps in all are allowed");
    // Fields are set directly, past setFPS, since fps was checked above.
    auto g = std::make_shared<ParticleGenerator>(name, maxParticles);
    g->mFPS = fps;
    g->mSpeed = speed;
    float gx = in.readFloat();
    float gy = in.readFloat();
    float gz = in.readFloat();
    g->setGravity(gx, gy, gz);
    g->mContinuous = in.readBoolean();
    g->mMinForce = in.readFloat();
    g->mMaxForce = in.readFloat();
    // A count of 0 adds no colour and so leaves the generator without a colour list, as write
    // stores it.
    int32_t n = in.readCount("colour count" + of, kMaxColors);
    for (int32_t i = 0; i < n; ++i) {
        float r = in.readFloat();
        float gr = in.readFloat();
        float b = in.readFloat();
        g->addColor(r, gr, b);
    }
    for (int c = 0; c < 3; ++c) {
        g->mMinColors[size_t(c)] = in.readInt();
        g->mMaxColors[size_t(c)] = in.readInt();
        g->mAxis[size_t(c)] = in.readBoolean();
    }
    return g;
}

void ParticleGenerator::setFPS(int fps) {
    if (fps < 1)
        throw IllegalArgumentError("Particle generator \"" + mTextureName + "\" with frame rate " +
                                   std::to_string(fps) + "; it must be at least 1");
    mFPS = fps;
}

void ParticleGenerator::write(util::DataOutputStream& out) const {
    // The tag comes first so that DrawableInputStream::readDrawable can pick the reader; the rest
    // mirrors read.
    out.writeInt(TYPE_PARTICLE_GENERATOR);
    out.writeUTF(mTextureName);
    out.writeInt(mMaxParticles);
    out.writeInt(mFPS);
    out.writeInt(mSpeed);
    for (float v : mGravity) out.writeFloat(v);
    out.writeBoolean(mContinuous);
    out.writeFloat(mMinForce);
    out.writeFloat(mMaxForce);
    // Without a list the count 0 reads back as no list.
    const std::vector<Color3>& colors = getColors();
    out.writeInt(int32_t(colors.size()));
    for (const Color3& c : colors) {
        out.writeFloat(c.r);
        out.writeFloat(c.g);
        out.writeFloat(c.b);
    }
    for (size_t c = 0; c < 3; ++c) {
        out.writeInt(mMinColors[c]);
        out.writeInt(mMaxColors[c]);
        out.writeBoolean(mAxis[c]);
    }
}

std::unique_ptr<AnimationInstance> ParticleGenerator::createAnimationInstance() {
    return std::make_unique<ParticleGeneratorInstance>(std::static_pointer_cast<ParticleGenerator>(self()));
}

void ParticleGenerator::setColorRange(int channel, int min, int max) {
    size_t c = size_t(checkedIndex(channel, "Colour channel"));
    mMinColors[c] = min;
    mMaxColors[c] = max;
}

int ParticleGenerator::getMinColor(int channel) const {
    return mMinColors[size_t(checkedIndex(channel, "Colour channel"))];
}

int ParticleGenerator::getMaxColor(int channel) const {
    return mMaxColors[size_t(checkedIndex(channel, "Colour channel"))];
}

void ParticleGenerator::setAxisEnabled(int axis, bool on) { mAxis[size_t(checkedIndex(axis, "Axis"))] = on; }

bool ParticleGenerator::isAxisEnabled(int axis) const { return mAxis[size_t(checkedIndex(axis, "Axis"))]; }

void ParticleGenerator::addColor(float r, float g, float b) {
    // The first colour turns the empty optional into a list, so hasColorList is true from then on.
    if (!mColors) mColors.emplace();
    mColors->push_back({r, g, b});
}

const std::vector<ParticleGenerator::Color3>& ParticleGenerator::getColors() const {
    static const std::vector<Color3> kNone;
    return mColors ? *mColors : kNone;
}

std::shared_ptr<TextureWrapper> ParticleGenerator::getTexture() const {
    return TextureManager::getTexture(mTextureName);
}

// Every reset puts the particle back at offset 0 from the system's drawing position.
void ParticleGenerator::resetLocation(Particle& p, bool) {
    p.position[0] = 0.0f;
    p.position[1] = 0.0f;
    p.position[2] = 0.0f;
}

void ParticleGenerator::resetLife(Particle& p, bool forced) {
    if (forced || mContinuous) {
        p.life = 1.0f;
        p.active = true;
        int k = int(std::floor(uniform() * 90.0 + 0.5));
        // Example: a draw that rounds to k = 40 gives fade 0.005, so a life of 1 lasts 200
        // sub-steps.
        p.fade = float(k + 10) / 10000.0f;
    } else {
        // Without continuous mode the particle is retired instead, unless the reset is forced.
        p.active = false;
    }
}

void ParticleGenerator::resetForces(Particle& p, bool) {
    float magnitude = float(double(mMinForce) + double(mMaxForce - mMinForce) * uniform());
    float d[3];
    for (size_t a = 0; a < 3; ++a) d[a] = mAxis[a] ? float(2.0 * uniform() - 1.0) : 0.0f;
    float s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // length approximates sqrt(s); dividing by it brings the direction close to unit length.
    // Example: (0.6, 0.8, 0) has s = 1, so the force is about magnitude times that vector.
    float length = 1.0f / fastInverseSqrt(s);
    // All enabled axes off leaves s at 0 and the force zero, and the scaling is skipped.
    if (length != 0.0f && s != 0.0f)
        for (float& v : d) v *= 1.0f / length;
    for (size_t a = 0; a < 3; ++a) p.force[a] = d[a] * magnitude;
}

void ParticleGenerator::resetColor(Particle& p, bool) {
    if (mColors && !mColors->empty()) {
        size_t n = mColors->size();
        // Example with three colours: a draw of 0.6 gives floor(1.2 + 0.5) = 1, the second colour.
        size_t i = size_t(std::floor(uniform() * double(n - 1) + 0.5));
        const Color3& c = (*mColors)[i];
        p.r = c.r;
        p.g = c.g;
        p.b = c.b;
        return;
    }
    float* channel[3] = {&p.r, &p.g, &p.b};
    for (size_t c = 0; c < 3; ++c) {
        // Each channel is its minimum plus a rounded share of the span, in tenths: min 2, max 8
        // and a draw of 0.5 give (2 + 3) / 10 = 0.5.
        double span = double(mMaxColors[c]) - double(mMinColors[c]);
        *channel[c] = float((double(mMinColors[c]) + std::floor(uniform() * span + 0.5)) / 10.0);
    }
}

void ParticleGenerator::resetParticle(Particle& p, bool forced) {
    // Life goes first to settle the active flag; location, forces and colour are reset even for a
    // retired particle.
    resetLife(p, forced);
    resetLocation(p, forced);
    resetForces(p, forced);
    resetColor(p, forced);
}

void ParticleGenerator::updateParticle(Particle& p) {
    if (!p.active) return;
    // mSpeed sets the sub-steps per call; a speed of 0 or less runs none.
    for (int32_t i = 0; i < mSpeed; ++i) {
        p.life -= p.fade;
        if (p.life < 0.0f) {
            // A particle that stays dead is reset again at each remaining sub-step.
            resetParticle(p, false);
            continue;
        }
        for (size_t a = 0; a < 3; ++a) {
            // Position moves before gravity changes the force, so gravity shows from the next
            // sub-step: force y 0.1 and gravity y 0.01 give positions 0.1, 0.21, 0.33.
            p.position[a] += p.force[a];
            p.force[a] += mGravity[a];
        }
    }
}

}  // namespace quorvel::tessara::drawable
