#pragma once
#include <AL/al.h>

namespace quorvel::ui::sound {

class SoundFile;

// One OpenAL source bound to the buffer of one loaded sound file. Calls need the pool's OpenAL
// context to be current.
class SoundInstance {
public:
    // Throws RuntimeError when OpenAL cannot make another source.
    SoundInstance(const SoundFile& file, int id);
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    void play();
    void pause();
    void rewind();
    // Looping off, then the source stops; the looping flag keeps its value.
    void stop();
    // Only when paused: a looping sound starts again from its beginning, a one-shot one continues.
    void resume();
    void setGain(float gain);
    void setLooping(bool looping);
    // Sources have no position: the pan is accepted and ignored.
    void setPan(float pan);
    bool getLooping() const { return mLooping; }

    // Paused counts as playing.
    bool isPlaying() const;
    bool isPaused() const;
    ALint getState() const;

    ALuint getSource() const { return mSource; }
    int getID() const { return mID; }
    // Deletes the source (also done on destruction).
    void destroy();

private:
    int mID;
    ALuint mSource = 0;
    bool mHasSource = false;
    bool mLooping = false;
};

}  // namespace quorvel::ui::sound
