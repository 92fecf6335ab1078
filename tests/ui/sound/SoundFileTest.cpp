/*
 * Exercises SoundFile::read, which decodes an Ogg Vorbis stream into interleaved 16-bit PCM with
 * an OpenAL format and frequency, or throws IOError naming the fault. Fixtures encode tones, noise
 * or silence, and patchPage or byte flips damage pages. sampleAt reads samples back per frame and
 * channel, and rms checks that levels survive lossy coding. Tests cover chaining, header errors,
 * truncation, page damage, clipping and a length limit.
 */
#include <AL/al.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <sstream>

#include "support/OggFixtures.h"
#include "ui/sound/SoundFile.h"
#include "util/Errors.h"

using namespace quorvel;
using quorvel::ui::sound::SoundFile;

namespace {

SoundFile decode(const std::string& bytes) {
    std::istringstream in(bytes);
    return SoundFile::read(in);
}

// Returns the IOError text so tests compare whole messages; a decode that succeeds yields "(no
// failure)", and any other exception type escapes and fails the test.
std::string failureOf(const std::string& bytes) {
    try {
        decode(bytes);
    } catch (const IOError& e) {
        return e.what();
    }
    return "(no failure)";
}

// Reads one little-endian sample from interleaved PCM: in stereo, frame 3, channel 1 sits at bytes
// 2 * (3 * 2 + 1) = 14 and 15. Any format but AL_FORMAT_STEREO16 counts as mono.
int16_t sampleAt(const SoundFile& f, int frame, int channel) {
    const int channels = f.getFormat() == AL_FORMAT_STEREO16 ? 2 : 1;
    const auto& d = f.getData();
    const size_t at = static_cast<size_t>(2 * (frame * channels + channel));
    return static_cast<int16_t>(d[at] | (d[at + 1] << 8));
}

// Root mean square over frames [from, to), so from must be below to; a half-scale sine gives
// 16383.5 / sqrt(2), about 11585.
double rms(const SoundFile& f, int channel, int from, int to) {
    double sum = 0.0;
    for (int i = from; i < to; ++i) sum += std::pow(sampleAt(f, i, channel), 2);
    return std::sqrt(sum / (to - from));
}

// Rewrites a page header field and fixes its checksum, so the page itself still reads.
void patchPage(std::string& ogg, size_t offset, size_t field, unsigned char value) {
    ogg[offset + field] = static_cast<char>(value);
    auto* header = reinterpret_cast<unsigned char*>(&ogg[offset]);
    // Header length is 27 fixed bytes plus one lacing byte per segment, with the segment count at
    // byte 26; the body length is the sum of the lacing values.
    const long headerLen = 27 + header[26];
    long bodyLen = 0;
    for (int i = 0; i < header[26]; ++i) bodyLen += header[27 + i];
    ogg_page page{header, headerLen, header + headerLen, bodyLen};
    // The checksum is recomputed over the edited page, so only the changed field, not a checksum
    // mismatch, makes the page unusable.
    ogg_page_checksum_set(&page);
}

// Noise codes into many pages, so a file can be cut or damaged between them.
std::string noiseFile(int frames) {
    test::VorbisFixture fixture;
    fixture.frames = frames;
    fixture.signal = [](int, int frame) {
        // Hashing the frame index gives the same noise on every run; x % 20001 spans 0..20000, so
        // samples span -0.5..0.5.
        uint32_t x = static_cast<uint32_t>(frame) * 2654435761u;
        x ^= x >> 13;
        return static_cast<float>(x % 20001) / 20000.0f - 0.5f;
    };
    return test::encodeVorbis(fixture);
}

// A first page, flagged as the stream's start, whose only packet goes on beyond it.
std::string unfinishedFirstPacket() {
    std::string page(27 + 1 + 255, 'x');
    const unsigned char header[27] = {'O', 'g', 'g', 'S', 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0,
                                      7,   0,   0,   0,   0, 0,    0, 0, 0, 0, 0, 0, 1};
    std::copy(header, header + 27, page.begin());
    page[27] = static_cast<char>(255);
    // Byte 4 already holds 0; the call is made only to set the checksum of the assembled page.
    patchPage(page, 0, 4, 0);
    return page;
}

}  // namespace

TEST(SoundFile, DecodesMonoAndStereoIntoPcmOfTheRightLength) {
    SoundFile mono = decode(test::toneFile(1, 22050, 10000));
    EXPECT_EQ(mono.getFormat(), AL_FORMAT_MONO16);
    EXPECT_EQ(mono.getFrequency(), 22050);
    // Samples count frames: 10000 mono frames of 2 bytes make 20000 bytes, and 10000 stereo frames
    // make 40000.
    EXPECT_EQ(mono.getSamples(), 10000);
    EXPECT_EQ(mono.getSize(), 20000);
    // A half-scale sine keeps its level through the codec.
    EXPECT_NEAR(rms(mono, 0, 1000, 9000), 0.5 * 32767 / std::sqrt(2.0), 1200);

    test::VorbisFixture fixture;
    fixture.channels = 2;
    fixture.rate = 44100;
    fixture.signal = [](int channel, int frame) {
        return channel == 0 ? 0.5f * static_cast<float>(std::sin(frame * 0.0627)) : 0.0f;
    };
    SoundFile stereo = decode(test::encodeVorbis(fixture));
    EXPECT_EQ(stereo.getFormat(), AL_FORMAT_STEREO16);
    EXPECT_EQ(stereo.getFrequency(), 44100);
    EXPECT_EQ(stereo.getSamples(), 10000);
    EXPECT_EQ(stereo.getSize(), 40000);
    // Channel 0 comes first in each frame.
    EXPECT_GT(rms(stereo, 0, 1000, 9000), 20 * (rms(stereo, 1, 1000, 9000) + 1));
}

TEST(SoundFile, ChainedStreamsOfOneFormatFollowEachOther) {
    test::VorbisFixture silent;
    silent.frames = 7000;
    silent.serial = 2;
    silent.signal = [](int, int) { return 0.0f; };
    // 5000 tone frames followed by 7000 silent ones decode as 12000 frames; the rms windows stay
    // clear of the join at frame 5000.
    SoundFile f = decode(test::toneFile(1, 22050, 5000, 1) + test::encodeVorbis(silent));
    EXPECT_EQ(f.getSamples(), 12000);
    EXPECT_GT(rms(f, 0, 500, 4500), 8000);
    EXPECT_LT(rms(f, 0, 5500, 12000), 300);
}

TEST(SoundFile, ChainedStreamsMustKeepChannelsAndRate) {
    const std::string first = test::toneFile(1, 22050, 5000, 1);
    EXPECT_EQ(failureOf(first + test::toneFile(2, 22050, 5000, 2)),
              "Frequency and/or type has changed mid stream in chained OGG.");
    EXPECT_EQ(failureOf(first + test::toneFile(1, 44100, 5000, 2)),
              "Frequency and/or type has changed mid stream in chained OGG.");
}

TEST(SoundFile, RefusesMoreThanTwoChannels) {
    EXPECT_EQ(failureOf(test::toneFile(6, 22050, 3000)),
              "Wave format only supports mono or stereo: this OGG has 6 channels.");
}

TEST(SoundFile, NamesWhatIsWrongWithABrokenStream) {
    const std::string good = test::toneFile(1, 22050, 10000);
    const std::vector<size_t> pages = test::pageOffsets(good);
    ASSERT_GE(pages.size(), 4u);  // identification, comment, setup, audio...

    std::string badVersion = good;
    patchPage(badVersion, 0, 4, 1);
    // Removes the bytes from the second page's start up to the third page's start, dropping the
    // comment page.
    std::string missingComment = good.substr(0, pages[1]) + good.substr(pages[2]);

    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty input", "", "Never found out the wave type!"},
        {"short text", "plain text, not a sound", "Never found out the wave type!"},
        {"long text", std::string(5000, 'a'), "Input does not appear to be an Ogg bitstream."},
        {"page of an unknown version", badVersion, "Error reading first page of Ogg bitstream data."},
        {"first packet not complete", unfinishedFirstPacket(), "Error reading initial header packet."},
        {"not Vorbis", test::oggStream({"hello, this is not vorbis", "more"}, 3),
         "This Ogg bitstream does not contain Vorbis audio data."},
        {"comment page lost", missingComment, "Corrupt secondary header. Exiting."},
        {"cut in the comment header", good.substr(0, pages[1] + 10), "End of file before finding all Vorbis headers!"},
        {"cut in the setup header", good.substr(0, pages[2] + 40), "End of file before finding all Vorbis headers!"},
    };
    // Each failure message names its case; short and long non-Ogg text end in different messages.
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.bytes), c.message) << c.what;
}

TEST(SoundFile, KeepsWhatWasDecodedBeforeTheAudioBreaksOff) {
    const std::string good = noiseFile(60000);
    // Half the bytes must still yield the frames decoded so far, not an exception.
    SoundFile cut = decode(good.substr(0, good.size() / 2));
    EXPECT_GT(cut.getSamples(), 5000);
    EXPECT_LT(cut.getSamples(), 60000);
}

TEST(SoundFile, SkipsADamagedPageWithAWarning) {
    std::string damaged = noiseFile(60000);
    const std::vector<size_t> pages = test::pageOffsets(damaged);
    ASSERT_GE(pages.size(), 6u);
    // XOR changes one byte 100 bytes into the fifth page; decoding warns on stderr and continues
    // past that page.
    damaged[pages[4] + 100] = static_cast<char>(damaged[pages[4] + 100] ^ 0x5A);
    testing::internal::CaptureStderr();
    SoundFile f = decode(damaged);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Corrupt or missing data in bitstream; continuing...\n"), std::string::npos);
    EXPECT_GT(f.getSamples(), 10000);
    EXPECT_LT(f.getSamples(), 60000);
}

TEST(SoundFile, ClampsSamplesBeyondFullScale) {
    // A full-scale square wave overshoots after lossy coding; the overshoot must clip, not wrap.
    test::VorbisFixture fixture;
    fixture.signal = [](int, int frame) { return (frame / 50) % 2 == 0 ? 1.0f : -1.0f; };
    SoundFile f = decode(test::encodeVorbis(fixture));
    // Both extremes start at 0, so the checks pass only if decoded samples reach the int16 limits.
    int16_t lo = 0, hi = 0;
    for (int i = 0; i < f.getSamples(); ++i) {
        lo = std::min(lo, sampleAt(f, i, 0));
        hi = std::max(hi, sampleAt(f, i, 0));
    }
    EXPECT_EQ(hi, 32767);
    EXPECT_EQ(lo, -32768);
}

TEST(SoundFile, DamagedFilesDecodeOrFailCleanly) {
    // Random damage anywhere in a file, headers included: every outcome is samples or an IOError.
    const std::string good = noiseFile(30000);
    // A fixed seed gives the same 300 damaged files on every run; each draw keeps the top 31 bits.
    uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>(seed >> 33);
    };
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // Each round sets 1 to 8 random bytes to random values; every third round also truncates
        // the file to a random shorter length, possibly zero.
        const int flips = 1 + static_cast<int>(next() % 8);
        for (int i = 0; i < flips; ++i) bytes[next() % bytes.size()] = static_cast<char>(next());
        if (round % 3 == 0) bytes.resize(next() % bytes.size());
        testing::internal::CaptureStderr();
        try {
            SoundFile f = decode(bytes);
            // Whatever decodes must keep two bytes per sample, as the mono noise file has.
            EXPECT_EQ(f.getSize(), f.getSamples() * 2);
        } catch (const IOError&) {
            ++failures;
        }
        testing::internal::GetCapturedStderr();
    }
    // At least one IOError shows the damage reached the failure paths.
    EXPECT_GT(failures, 0);
}

TEST(SoundFile, RefusesAFileThatDecodesBeyondTheLongestSound) {
    // Empty audio packets decode to a block of silence each: a file of about 30 KB would make
    // minutes of samples.
    const SoundFile shortOne = decode(test::silentPacketsFile(1, 44100, 101));
    const int perPacket = shortOne.getSamples() / 100;
    ASSERT_GE(perPacket, 512);
    EXPECT_EQ(rms(shortOne, 0, 0, shortOne.getSamples()), 0.0);

    // With 512 frames per packet, kMaxFrames / 512 + 10 packets pass the limit, yet the file stays
    // under 64000 bytes.
    const std::string hostile =
        test::silentPacketsFile(1, 44100, static_cast<size_t>(SoundFile::kMaxFrames / perPacket + 10));
    EXPECT_LT(hostile.size(), 64000u);
    EXPECT_EQ(failureOf(hostile),
              "Decoded sound is too long: more than " + std::to_string(SoundFile::kMaxFrames) + " frames.");
}
