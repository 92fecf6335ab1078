/*
 * Decodes an Ogg Vorbis stream into little-endian 16-bit PCM and manages its OpenAL buffer. read
 * pulls input through the Ogg page reader in 4096-byte chunks. For each chained logical stream it
 * parses the three headers, decodes packets through a Decoder, and appends interleaved samples to
 * one vector; every link must share channel count and rate. The resulting SoundFile holds the PCM
 * until createBuffer uploads and frees it. The buffer handle is then owned, moves with the object
 * and is deleted by destroyBuffer or the destructor.
 */
#include "ui/sound/SoundFile.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "util/Errors.h"

namespace quorvel::ui::sound {

namespace {

constexpr int kFeedSize = 4096;
// Initial capacity of the PCM vector in bytes (4 MiB); growth past it is managed in the decode
// loop.
constexpr size_t kInitialOutput = 4194304;

// Owners of the decoder's C state, so that every exit from read releases what was set up.
class SyncState {
public:
    SyncState() { ogg_sync_init(&mState); }
    ~SyncState() { ogg_sync_clear(&mState); }
    SyncState(const SyncState&) = delete;
    SyncState& operator=(const SyncState&) = delete;
    ogg_sync_state* get() { return &mState; }

private:
    ogg_sync_state mState{};
};

class StreamState {
public:
    explicit StreamState(int serial) { ogg_stream_init(&mState, serial); }
    ~StreamState() { ogg_stream_clear(&mState); }
    StreamState(const StreamState&) = delete;
    StreamState& operator=(const StreamState&) = delete;
    ogg_stream_state* get() { return &mState; }

private:
    ogg_stream_state mState{};
};

class Info {
public:
    Info() { vorbis_info_init(&mInfo); }
    ~Info() { vorbis_info_clear(&mInfo); }
    Info(const Info&) = delete;
    Info& operator=(const Info&) = delete;
    vorbis_info* get() { return &mInfo; }

private:
    vorbis_info mInfo{};
};

class Comment {
public:
    Comment() { vorbis_comment_init(&mComment); }
    ~Comment() { vorbis_comment_clear(&mComment); }
    Comment(const Comment&) = delete;
    Comment& operator=(const Comment&) = delete;
    vorbis_comment* get() { return &mComment; }

private:
    vorbis_comment mComment{};
};

// The decoder and its work block; both exist only once the headers were accepted.
class Decoder {
public:
    explicit Decoder(vorbis_info* info) {
        // A stream whose setup header did not parse cannot be decoded; without this check the
        // library would be driven with half-initialised state.
        if (vorbis_synthesis_init(&mDsp, info) != 0) throw IOError("Corrupt secondary header. Exiting.");
        mHasDsp = true;
        if (vorbis_block_init(&mDsp, &mBlock) != 0) throw IOError("Corrupt secondary header. Exiting.");
        mHasBlock = true;
    }
    // Clears in reverse order of setup: the block before the dsp state it was made from.
    ~Decoder() {
        if (mHasBlock) vorbis_block_clear(&mBlock);
        if (mHasDsp) vorbis_dsp_clear(&mDsp);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    vorbis_dsp_state* dsp() { return &mDsp; }
    vorbis_block* block() { return &mBlock; }

private:
    vorbis_dsp_state mDsp{};
    vorbis_block mBlock{};
    bool mHasDsp = false;
    bool mHasBlock = false;
};

// Feeds up to 4096 bytes of input into the page reader; returns the number of bytes read.
int feed(std::istream& in, ogg_sync_state* sync) {
    char* space = ogg_sync_buffer(sync, kFeedSize);
    if (!space) throw IOError("Out of memory while reading Ogg data.");
    in.read(space, kFeedSize);
    // gcount gives the bytes actually read; at the end of input it is short or 0, which is not
    // treated as an error here.
    const auto n = static_cast<int>(in.gcount());
    // A failing device is not the end of the file.
    if (in.bad()) throw IOError("Error reading sound data.");
    // Tells the page reader how many of the requested bytes are real.
    ogg_sync_wrote(sync, n);
    return n;
}

// Truncates toward zero after clamping, so out-of-range and NaN samples stay defined.
inline int16_t toSample(float f) {
    // Worked values: 0.5 gives 16383.5, truncated to 16383; 1.2 is clamped to 32767; -1.0 gives
    // -32767, inside the range.
    const double v = static_cast<double>(f) * 32767.0;
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

}  // namespace

SoundFile SoundFile::read(std::istream& in) {
    // The sync state lives across all chained streams, so bytes left over from one link carry into
    // the next.
    SyncState sync;
    ogg_page page{};
    ogg_packet packet{};
    std::vector<uint8_t> output;
    output.reserve(kInitialOutput);

    int previousFormat = 0;
    int previousRate = 0;
    int format = 0;
    int rate = 0;
    bool formatKnown = false;

    while (true) {
        // A short read with no complete page means the input has ended. After earlier links this
        // ends the loop; for empty input the check after the loop throws. A full 4096-byte read
        // with no page is taken as non-Ogg input.
        const int bytes = feed(in, sync.get());
        if (ogg_sync_pageout(sync.get(), &page) != 1) {
            if (bytes < kFeedSize) break;
            throw IOError("Input does not appear to be an Ogg bitstream.");
        }

        // Each pass of this loop handles one logical stream of a chain, with fresh stream, info
        // and comment state keyed by its first page's serial number.
        StreamState stream(ogg_page_serialno(&page));
        Info info;
        Comment comment;

        if (ogg_stream_pagein(stream.get(), &page) < 0)
            throw IOError("Error reading first page of Ogg bitstream data.");
        if (ogg_stream_packetout(stream.get(), &packet) != 1) throw IOError("Error reading initial header packet.");
        // The first packet must be the Vorbis identification header.
        if (vorbis_synthesis_headerin(info.get(), comment.get(), &packet) < 0)
            throw IOError("This Ogg bitstream does not contain Vorbis audio data.");

        // Collects the comment and setup headers from buffered pages. More input is fed after each
        // pass, and running out before both arrive throws.
        int headers = 0;
        while (headers < 2) {
            while (headers < 2) {
                const int result = ogg_sync_pageout(sync.get(), &page);
                if (result == 0) break;
                if (result != 1) continue;  // a gap in the data: try the next page
                ogg_stream_pagein(stream.get(), &page);
                while (headers < 2) {
                    const int got = ogg_stream_packetout(stream.get(), &packet);
                    if (got == 0) break;
                    if (got < 0) throw IOError("Corrupt secondary header. Exiting.");
                    vorbis_synthesis_headerin(info.get(), comment.get(), &packet);
                    ++headers;
                }
            }
            if (feed(in, sync.get()) == 0 && headers < 2)
                throw IOError("End of file before finding all Vorbis headers!");
        }

        const int channels = info.get()->channels;
        if (channels == 1) {
            format = AL_FORMAT_MONO16;
        } else if (channels == 2) {
            format = AL_FORMAT_STEREO16;
        } else {
            throw IOError("Wave format only supports mono or stereo: this OGG has " + std::to_string(channels) +
                          " channels.");
        }
        rate = static_cast<int>(info.get()->rate);
        // All links go into one buffer, so a later link with another format or rate is refused.
        if (formatKnown) {
            if (format != previousFormat || rate != previousRate)
                throw IOError("Frequency and/or type has changed mid stream in chained OGG.");
        } else {
            formatKnown = true;
        }

        // Holds one batch of interleaved samples: 2048 frames for stereo (8192 / 4) or 4096 for
        // mono.
        uint8_t convert[kBufferSize];
        Decoder decoder(info.get());
        const int framesPerBuffer = kBufferSize / (2 * channels);
        bool endOfStream = false;
        while (!endOfStream) {
            const int result = ogg_sync_pageout(sync.get(), &page);
            if (result == 0) {
                // Running out of input ends this stream even without an end-of-stream page.
                if (feed(in, sync.get()) == 0) endOfStream = true;
                continue;
            }
            if (result < 0) {
                std::cerr << "Corrupt or missing data in bitstream; continuing..." << std::endl;
                continue;
            }
            ogg_stream_pagein(stream.get(), &page);
            while (true) {
                const int got = ogg_stream_packetout(stream.get(), &packet);
                if (got == 0) break;
                if (got < 0) continue;  // a damaged packet is skipped
                // Only a block that synthesised without error is passed to the dsp state. pcmout
                // then reports how many decoded frames are waiting.
                if (vorbis_synthesis(decoder.block(), &packet) == 0)
                    vorbis_synthesis_blockin(decoder.dsp(), decoder.block());
                float** pcm = nullptr;
                int available;
                while ((available = vorbis_synthesis_pcmout(decoder.dsp(), &pcm)) > 0) {
                    const int frames = available < framesPerBuffer ? available : framesPerBuffer;
                    for (int c = 0; c < channels; ++c) {
                        const float* samples = pcm[c];
                        // Channel c starts 2*c bytes in and steps one frame (2*channels bytes) at
                        // a time, low byte first. For stereo, channel 1's second frame lands at
                        // bytes 6-7.
                        uint8_t* out = convert + 2 * c;
                        for (int j = 0; j < frames; ++j) {
                            const auto v = static_cast<uint16_t>(toSample(samples[j]));
                            out[0] = static_cast<uint8_t>(v & 0xFF);
                            out[1] = static_cast<uint8_t>(v >> 8);
                            out += 2 * channels;
                        }
                    }
                    const size_t length = static_cast<size_t>(2 * channels * frames);
                    // The limit is in bytes: 14,400,000 frames, which is 57,600,000 bytes for
                    // stereo. It is checked before inserting, so nothing past it is stored.
                    const size_t limit = static_cast<size_t>(kMaxFrames) * static_cast<size_t>(2 * channels);
                    if (output.size() + length > limit)
                        throw IOError("Decoded sound is too long: more than " + std::to_string(kMaxFrames) +
                                      " frames.");
                    // Growth is ours, so that the memory never goes past the limit either.
                    if (output.size() + length > output.capacity())
                        output.reserve(std::min(limit, std::max(output.capacity() * 2, output.size() + length)));
                    output.insert(output.end(), convert, convert + length);
                    // Marks the frames as consumed so the next pcmout returns the rest. 5000
                    // waiting stereo frames are taken as 2048, 2048 and 904.
                    vorbis_synthesis_read(decoder.dsp(), frames);
                }
            }
            // An end-of-stream page ends this link. The outer loop then feeds again and looks for
            // the next link's first page.
            if (ogg_page_eos(&page)) endOfStream = true;
        }
        previousFormat = format;
        previousRate = rate;
    }

    if (!formatKnown) throw IOError("Never found out the wave type!");
    const size_t frameBytes = format == AL_FORMAT_MONO16 ? 2 : 4;
    // Despite the name, this counts frames: 8000 bytes of stereo give 2000.
    const int samples = static_cast<int>(output.size() / frameBytes);
    return SoundFile(format, samples, rate, std::move(output));
}

SoundFile::SoundFile(int format, int samples, int frequency, std::vector<uint8_t> data)
    : mData(std::move(data)), mFormat(format), mSamples(samples), mFrequency(frequency) {
    // The decoder's sink is reserved generously; keep only what the sound needs until upload.
    mData.shrink_to_fit();
}

SoundFile::~SoundFile() { destroyBuffer(); }

SoundFile::SoundFile(SoundFile&& other) noexcept
    : mData(std::move(other.mData)),
      mHasData(other.mHasData),
      mBuffer(other.mBuffer),
      mHasBuffer(std::exchange(other.mHasBuffer, false)),
      mFormat(other.mFormat),
      mSamples(other.mSamples),
      mFrequency(other.mFrequency) {
    other.mHasData = false;
}

SoundFile& SoundFile::operator=(SoundFile&& other) noexcept {
    if (this != &other) {
        // Any buffer this object held is deleted before the other's is taken over, so it does not
        // leak.
        destroyBuffer();
        mData = std::move(other.mData);
        mHasData = std::exchange(other.mHasData, false);
        mBuffer = other.mBuffer;
        mHasBuffer = std::exchange(other.mHasBuffer, false);
        mFormat = other.mFormat;
        mSamples = other.mSamples;
        mFrequency = other.mFrequency;
    }
    return *this;
}

void SoundFile::createBuffer() {
    if (!mHasData) throw IllegalStateError("The sound's samples were already handed to OpenAL.");
    // Clears any pending error so the check below reflects only alGenBuffers.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) throw RuntimeError("Could not create an OpenAL buffer.");
    mBuffer = buffer;
    // The handle is recorded before filling, so a failed fill still leaves a buffer for
    // destroyBuffer and the destructor to delete.
    mHasBuffer = true;
    alBufferData(mBuffer, mFormat, mData.data(), static_cast<ALsizei>(mData.size()), mFrequency);
    const ALenum error = alGetError();
    // The PCM is freed whether or not the fill succeeded, so a second createBuffer throws at the
    // first check.
    mData.clear();
    mData.shrink_to_fit();
    mHasData = false;
    if (error != AL_NO_ERROR) throw RuntimeError("Could not fill an OpenAL buffer.");
}

void SoundFile::destroyBuffer() {
    if (!mHasBuffer) return;
    alDeleteBuffers(1, &mBuffer);
    mHasBuffer = false;
}

int SoundFile::getSize() const {
    if (!mHasData) throw IllegalStateError("The sound's samples were already handed to OpenAL.");
    return static_cast<int>(mData.size());
}

}  // namespace quorvel::ui::sound
