/*
 * Builds GZIP members in memory and reads them back through a streambuf that inflates on demand.
 * gzipMember compresses its input in one pass. GzipInflateBuf holds the whole member and refills
 * its 512-byte get area only when the reader runs out.
 */
#include "tessara/util/Gzip.h"

#include <string>

#include "util/Errors.h"

namespace quorvel::tessara::util {

std::vector<uint8_t> gzipMember(const uint8_t* data, size_t n) {
    std::vector<uint8_t> out = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    z_stream z{};
    // Negative window bits give raw deflate with no zlib wrapper, because the header above and the
    // trailer below are written by hand.
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw IOError("deflateInit2 failed");
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(n);
    uint8_t buf[16384];
    int rc;
    do {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = deflate(&z, Z_FINISH);
        if (rc == Z_STREAM_ERROR) {
            deflateEnd(&z);
            throw IOError("deflate failed");
        }
        out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    } while (rc != Z_STREAM_END);
    deflateEnd(&z);
    uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(n)));
    uint32_t isize = static_cast<uint32_t>(n);
    // Writes the CRC-32 little-endian, then the input length modulo 2^32.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(crc >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(isize >> (8 * i)));
    return out;
}

GzipInflateBuf::GzipInflateBuf(std::vector<uint8_t> member) : mMember(std::move(member)) {
    // 15 + 16 accepts only the gzip wrapper and checks its header.
    if (inflateInit2(&mZ, 15 + 16) != Z_OK) throw IOError("inflateInit2 failed");
    mZ.next_in = mMember.data();
    mZ.avail_in = static_cast<uInt>(mMember.size());
    // Starts with an empty get area, so the first read calls underflow.
    setg(mOut, mOut, mOut);
}

GzipInflateBuf::~GzipInflateBuf() { inflateEnd(&mZ); }

GzipInflateBuf::int_type GzipInflateBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (mEnded) return traits_type::eof();
    mZ.next_out = reinterpret_cast<Bytef*>(mOut);
    mZ.avail_out = sizeof mOut;
    // inflate can consume input, such as the header, without producing output, so it runs until
    // some output appears or the stream ends.
    while (mZ.avail_out == sizeof mOut) {
        int rc = inflate(&mZ, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            mEnded = true;
            break;
        }
        // The input ran out before the stream ended, so the member is cut short.
        if (rc == Z_BUF_ERROR && mZ.avail_in == 0) throw IOError("Unexpected end of ZLIB input stream");
        if (rc != Z_OK) {
            std::string why = mZ.msg ? mZ.msg : "invalid compressed data";
            throw FormatError("Not a valid GZIP member: " + why);
        }
    }
    size_t got = sizeof mOut - mZ.avail_out;
    setg(mOut, mOut, mOut + got);
    // Nothing is left after the end, so the reader gets end of file.
    if (got == 0) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

}  // namespace quorvel::tessara::util
