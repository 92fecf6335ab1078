/*
 * Builds Ogg Vorbis byte streams in memory for audio tests: a real libvorbis encoding of a sampled
 * signal, a bare Ogg stream of given packets, and real headers followed by one-byte audio packets.
 * HeadedEncoder owns the codec and stream state and the growing output. Its constructor writes the
 * headers, add writes only full pages and flush forces out the rest, so each user ends with flush.
 * pageOffsets parses a stream back into page positions, and writeFile saves any of them to disk.
 */
#include "support/OggFixtures.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace quorvel::test {

namespace {

void append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// A Vorbis encoder for the given channels and rate whose three header packets are already on a
// new Ogg stream and written out, each on pages of its own.
struct HeadedEncoder {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    ogg_stream_state os;
    ogg_page page;
    std::string out;

    HeadedEncoder(int channels, long rate, int serial) {
        vorbis_info_init(&vi);
        if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
            // On failure only vi has been set up, and a throwing constructor runs no destructor,
            // so vi is cleared here by hand.
            vorbis_info_clear(&vi);
            throw std::runtime_error("encoder set-up failed");
        }
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        ogg_stream_init(&os, serial);
        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
        for (ogg_packet* p : {&header, &comment, &code}) {
            ogg_stream_packetin(&os, p);
            // Flushing after every header packet gives each header its own page, so audio always
            // starts on a fresh page.
            flush();
        }
    }
    ~HeadedEncoder() {
        ogg_stream_clear(&os);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    HeadedEncoder(const HeadedEncoder&) = delete;
    HeadedEncoder& operator=(const HeadedEncoder&) = delete;

    // Puts a packet on the stream and writes out the pages that are full.
    void add(ogg_packet& packet) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) append(out, page);
    }
    // Writes out every page the stream holds, full or not.
    void flush() {
        while (ogg_stream_flush(&os, &page) != 0) append(out, page);
    }
};

}  // namespace

std::string encodeVorbis(const VorbisFixture& fixture) {
    // The default tone divides by 22050 whatever the fixture's rate, so at a rate of 44100 it
    // sounds as 220 Hz.
    auto signal = fixture.signal ? fixture.signal : [](int, int frame) {
        return 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * frame / 22050.0));
    };
    HeadedEncoder enc(fixture.channels, fixture.rate, fixture.serial);
    vorbis_dsp_state& vd = enc.vd;
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                enc.add(packet);
            }
        }
    };
    const int chunk = 1024;
    // Feeds 1024 frames at a time: 10000 frames give nine full chunks and a last one of 784.
    for (int pos = 0; pos < fixture.frames; pos += chunk) {
        const int n = std::min(chunk, fixture.frames - pos);
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int c = 0; c < fixture.channels; ++c)
            for (int i = 0; i < n; ++i) buffer[c][i] = signal(c, pos + i);
        vorbis_analysis_wrote(&vd, n);
        drain();
    }
    // Writing zero frames tells libvorbis the input has ended, so the last drain gets the final
    // packets and flush writes the partial last page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    enc.flush();
    vorbis_block_clear(&vb);
    return enc.out;
}

std::string toneFile(int channels, long rate, int frames, int serial) {
    VorbisFixture fixture;
    fixture.channels = channels;
    fixture.rate = rate;
    fixture.frames = frames;
    fixture.serial = serial;
    return encodeVorbis(fixture);
}

std::vector<size_t> pageOffsets(const std::string& ogg) {
    std::vector<size_t> offsets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(ogg.size()));
    std::copy(ogg.begin(), ogg.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(ogg.size()));
    ogg_page page;
    size_t offset = 0;
    // The offsets assume pages lie back to back: the loop stops at the first result other than a
    // whole page, so bytes that would need skipping end the list.
    while (ogg_sync_pageout(&sync, &page) == 1) {
        offsets.push_back(offset);
        offset += static_cast<size_t>(page.header_len + page.body_len);
    }
    ogg_sync_clear(&sync);
    return offsets;
}

std::string oggStream(const std::vector<std::string>& packets, int serial, long fill) {
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::string out;
    ogg_page page;
    for (size_t i = 0; i < packets.size(); ++i) {
        ogg_packet p{};
        // The caller's bytes are only read, and ogg_stream_packetin copies them into the stream.
        // The first packet opens the stream and the last closes it.
        p.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(packets[i].data()));
        p.bytes = static_cast<long>(packets[i].size());
        p.b_o_s = i == 0;
        p.e_o_s = i + 1 == packets.size();
        p.packetno = static_cast<ogg_int64_t>(i);
        ogg_stream_packetin(&os, &p);
        while (ogg_stream_flush_fill(&os, &page, static_cast<int>(fill)) != 0) append(out, page);
    }
    ogg_stream_clear(&os);
    return out;
}

std::string silentPacketsFile(int channels, long rate, size_t packets) {
    HeadedEncoder enc(channels, rate, 5);
    // Packet type 0 (audio), mode 1 (the long block), then nothing: every floor reads as unused.
    unsigned char silent = 0x02;
    for (size_t i = 0; i < packets; ++i) {
        ogg_packet p{};
        p.packet = &silent;
        p.bytes = 1;
        p.e_o_s = i + 1 == packets;
        // Granule positions advance by 1024 per packet, and packet numbers continue after the
        // three headers.
        p.granulepos = static_cast<ogg_int64_t>(i) * 1024;
        p.packetno = static_cast<ogg_int64_t>(i + 3);
        enc.add(p);
    }
    enc.flush();
    return enc.out;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace quorvel::test
