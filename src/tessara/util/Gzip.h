#pragma once
#include <zlib.h>

#include <cstdint>
#include <streambuf>
#include <vector>

namespace quorvel::tessara::util {

// One GZIP member as the engine writes it: the fixed ten header bytes 1F 8B 08 00 00 00 00 00 00 00
// (zlib's own wrapper would put its OS code into the last byte), raw deflate at level 6, then
// CRC-32 and length, little-endian.
std::vector<uint8_t> gzipMember(const uint8_t* data, size_t n);

// Inflates one GZIP member held in memory, 512 bytes at a time, on demand. Any valid member header
// is accepted. Damaged data is a FormatError, a member that ends early an IOError. Only what the
// reader asks for is inflated, so the trailer is not examined.
class GzipInflateBuf : public std::streambuf {
public:
    explicit GzipInflateBuf(std::vector<uint8_t> member);
    ~GzipInflateBuf() override;
    GzipInflateBuf(const GzipInflateBuf&) = delete;
    GzipInflateBuf& operator=(const GzipInflateBuf&) = delete;

protected:
    int_type underflow() override;

private:
    std::vector<uint8_t> mMember;
    z_stream mZ{};
    bool mEnded = false;
    char mOut[512];
};

}  // namespace quorvel::tessara::util
