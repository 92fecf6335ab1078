/*
 * Manages one OpenAL source bound to a SoundFile's buffer. The constructor creates and configures
 * the source, and the playback methods forward to it. Looping is mirrored in mLooping so resume
 * can restart looping sounds from the beginning.
 */
#include "ui/sound/SoundInstance.h"

#include "ui/sound/SoundFile.h"
#include "util/Errors.h"

namespace quorvel::ui::sound {

SoundInstance::SoundInstance(const SoundFile& file, int id) : mID(id) {
    // Clears pending errors so the check after alGenSources reflects that call alone.
    alGetError();
    alGenSources(1, &mSource);
    if (alGetError() != AL_NO_ERROR) throw RuntimeError("Could not create an OpenAL source.");
    mHasSource = true;
    alSourcei(mSource, AL_BUFFER, static_cast<ALint>(file.getBuffer()));
    alSourcef(mSource, AL_MIN_GAIN, 0.0f);
    alSourcef(mSource, AL_MAX_GAIN, 1.0f);
    alSourcef(mSource, AL_PITCH, 1.0f);
    alSourcef(mSource, AL_REFERENCE_DISTANCE, 1024.0f);
    alSourcef(mSource, AL_ROLLOFF_FACTOR, 1.0f);
    setGain(1.0f);
    // One check covers the binding and parameter calls above. The source is deleted here because a
    // throwing constructor skips the destructor.
    if (alGetError() != AL_NO_ERROR) {
        destroy();
        throw RuntimeError("Could not set up an OpenAL source.");
    }
}

SoundInstance::~SoundInstance() { destroy(); }

void SoundInstance::play() { alSourcePlay(mSource); }
void SoundInstance::pause() { alSourcePause(mSource); }
void SoundInstance::rewind() { alSourceRewind(mSource); }

void SoundInstance::stop() {
    // Looping is switched off on the source before stopping; mLooping keeps its value.
    alSourcei(mSource, AL_LOOPING, AL_FALSE);
    alSourceStop(mSource);
}

void SoundInstance::resume() {
    if (!isPaused()) return;
    // A paused looping sound restarts from the beginning rather than where it paused.
    if (mLooping) alSourceRewind(mSource);
    alSourcePlay(mSource);
}

void SoundInstance::setGain(float gain) { alSourcef(mSource, AL_GAIN, gain); }

void SoundInstance::setLooping(bool looping) {
    mLooping = looping;
    alSourcei(mSource, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void SoundInstance::setPan(float) {}

ALint SoundInstance::getState() const {
    ALint state = AL_INITIAL;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    return state;
}

bool SoundInstance::isPlaying() const {
    const ALint state = getState();
    // A paused source counts as playing.
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool SoundInstance::isPaused() const { return getState() == AL_PAUSED; }

void SoundInstance::destroy() {
    if (!mHasSource) return;
    alDeleteSources(1, &mSource);
    mHasSource = false;
}

}  // namespace quorvel::ui::sound
