/*
 * Encodes a whole mono sample buffer as a variable-bit-rate Ogg Vorbis file in one call.
 * writeOggVorbis opens the file and builds an Encoder, whose constructor sets up libvorbis and the
 * Ogg stream; encode writes the three header packets, feeds samples in chunks and drains finished
 * blocks into Ogg pages as it goes. Failures throw std::runtime_error, and destructors release the
 * file and encoder state.
 */
#include "VorbisWriter.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace soundgen {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Owns the encoder state in the order it is set up; clears it in reverse.
class Encoder {
public:
    Encoder(int rate, float quality) {
        vorbis_info_init(&mInfo);
        // One channel at rate, with quality on libvorbis's VBR scale; a constructor that throws
        // runs no destructor, so the info is cleared here first.
        if (vorbis_encode_init_vbr(&mInfo, 1, rate, quality) != 0) {
            vorbis_info_clear(&mInfo);
            throw std::runtime_error("vorbis encoder set-up failed");
        }
        vorbis_comment_init(&mComment);
        vorbis_comment_add_tag(&mComment, "ENCODER", "quorvel soundgen");
        vorbis_analysis_init(&mDsp, &mInfo);
        vorbis_block_init(&mDsp, &mBlock);
        // A fixed serial number keeps the output identical from build to build.
        ogg_stream_init(&mStream, 0x51564C31);
    }
    ~Encoder() {
        ogg_stream_clear(&mStream);
        vorbis_block_clear(&mBlock);
        vorbis_dsp_clear(&mDsp);
        vorbis_comment_clear(&mComment);
        vorbis_info_clear(&mInfo);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void encode(const std::vector<float>& samples, FILE* out) {
        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&mDsp, &mComment, &header, &comment, &code);
        ogg_stream_packetin(&mStream, &header);
        ogg_stream_packetin(&mStream, &comment);
        ogg_stream_packetin(&mStream, &code);
        // Flushing forces the headers onto pages of their own before any audio, as the Ogg Vorbis
        // format requires.
        ogg_page page;
        while (ogg_stream_flush(&mStream, &page) != 0) writePage(page, out);

        const size_t chunk = 1024;
        for (size_t pos = 0; pos < samples.size(); pos += chunk) {
            // The last chunk takes the remainder: 2500 samples go in as 1024, 1024 and 452.
            const size_t n = pos + chunk <= samples.size() ? chunk : samples.size() - pos;
            float** buffer = vorbis_analysis_buffer(&mDsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&mDsp, static_cast<int>(n));
            drain(out);
        }
        // Writing zero samples marks the end of input, so the encoder releases its final blocks
        // and the end-of-stream packet.
        vorbis_analysis_wrote(&mDsp, 0);
        drain(out);
        while (ogg_stream_flush(&mStream, &page) != 0) writePage(page, out);
    }

private:
    void drain(FILE* out) {
        ogg_packet packet;
        ogg_page page;
        // Each complete block is analysed and passed through bitrate management, and each packet
        // that comes out is paged; pageout returns a page only once enough data has collected,
        // leaving the rest for encode's final flush.
        while (vorbis_analysis_blockout(&mDsp, &mBlock) == 1) {
            vorbis_analysis(&mBlock, nullptr);
            vorbis_bitrate_addblock(&mBlock);
            while (vorbis_bitrate_flushpacket(&mDsp, &packet)) {
                ogg_stream_packetin(&mStream, &packet);
                while (ogg_stream_pageout(&mStream, &page) != 0) writePage(page, out);
            }
        }
    }
    static void writePage(const ogg_page& page, FILE* out) {
        if (std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out) !=
                static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out) != static_cast<size_t>(page.body_len))
            throw std::runtime_error("write failed");
    }

    vorbis_info mInfo{};
    vorbis_comment mComment{};
    vorbis_dsp_state mDsp{};
    vorbis_block mBlock{};
    ogg_stream_state mStream{};
};

}  // namespace

void writeOggVorbis(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
    std::unique_ptr<FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) throw std::runtime_error("cannot write " + path);
    Encoder encoder(rate, quality);
    encoder.encode(samples, out.get());
    // fflush reports errors still held in the buffer; the encoder, declared later, is destroyed
    // before the file closes.
    if (std::fflush(out.get()) != 0) throw std::runtime_error("write failed: " + path);
}

}  // namespace soundgen
