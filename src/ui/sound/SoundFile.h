#pragma once
#include <AL/al.h>

#include <cstdint>
#include <istream>
#include <vector>

namespace quorvel::ui::sound {

// One Ogg Vorbis file decoded completely into 16-bit PCM, then handed to OpenAL as one buffer.
// The PCM is dropped as soon as OpenAL has its copy; the buffer lives until destroyBuffer (or the
// destructor, so that no path leaks it). Calls need the pool's OpenAL context to be current.
class SoundFile {
public:
    // Size in bytes of the buffer that decoded samples are converted through.
    static constexpr int kBufferSize = 8192;
    // The longest sound a file may decode to, chained streams together: five minutes at 48 kHz,
    // ten times the game's longest sound. A small hostile file of empty packets can otherwise ask
    // for gigabytes of samples; it is refused before the samples beyond this are stored.
    static constexpr int64_t kMaxFrames = int64_t(5) * 60 * 48000;

    // Decodes the whole stream. Throws IOError with a message naming what is wrong.
    static SoundFile read(std::istream& in);

    // `data` is little-endian 16-bit PCM, frames one after another, channel 0 first.
    SoundFile(int format, int samples, int frequency, std::vector<uint8_t> data);
    ~SoundFile();
    SoundFile(SoundFile&& other) noexcept;
    SoundFile& operator=(SoundFile&& other) noexcept;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Generates the OpenAL buffer, uploads the PCM and releases it.
    void createBuffer();
    void destroyBuffer();

    ALuint getBuffer() const { return mBuffer; }
    int getFormat() const { return mFormat; }
    int getFrequency() const { return mFrequency; }
    int getSamples() const { return mSamples; }
    // PCM length in bytes; throws IllegalStateError once the PCM has gone to OpenAL.
    int getSize() const;
    // The decoded PCM while it is held (empty after createBuffer).
    const std::vector<uint8_t>& getData() const { return mData; }

private:
    std::vector<uint8_t> mData;
    bool mHasData = true;
    ALuint mBuffer = 0;
    bool mHasBuffer = false;
    int mFormat;
    int mSamples;
    int mFrequency;
};

}  // namespace quorvel::ui::sound
