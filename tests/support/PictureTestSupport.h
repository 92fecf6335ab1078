/*
 * Byte-level helpers for picture tests. They pack colours as 0xRRGGBBAA, convert between byte
 * vectors and strings, capture what a DataOutputStream writes, and build Textures from a colour
 * function. They also assemble texture records around hand-made GZIP members, so that a reader can
 * be given exact headers. content, customMember and record build the layers of such a record from
 * the inside out, and readTexture parses bytes back into a Texture.
 */
#pragma once
#include <zlib.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tessara/drawable/Texture.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"

namespace quorvel::test {

using Bytes = std::vector<uint8_t>;

inline uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    // For example, rgba(1, 2, 3) is 0x010203FF, and makeTexture takes the bytes back out in r, g,
    // b, a order.
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

inline std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }
inline Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

template <class F>
Bytes writeBytes(F&& f) {
    std::ostringstream os;
    tessara::util::DataOutputStream out(os);
    f(out);
    return bytes(os.str());
}

// A texture whose texel (x, y) (y = 0 the bottom row) has the colour fn(x, y).
template <class F>
tessara::drawable::Texture makeTexture(int w, int h, int dimX, int dimY, F&& fn) {
    Bytes px;
    // Texels are stored in fn's row order with y = 0 first, four bytes each, dimX by dimY of them;
    // w and h are passed through unchanged.
    for (int y = 0; y < dimY; ++y)
        for (int x = 0; x < dimX; ++x) {
            uint32_t c = fn(x, y);
            px.push_back(uint8_t(c >> 24));
            px.push_back(uint8_t(c >> 16));
            px.push_back(uint8_t(c >> 8));
            px.push_back(uint8_t(c));
        }
    return tessara::drawable::Texture(w, h, dimX, dimY, std::move(px));
}

inline tessara::drawable::Texture solid(int w, int h, uint32_t colour) {
    return makeTexture(w, h, w, h, [&](int, int) { return colour; });
}

// A GZIP member of `content` with a header of our choosing (flags, OS byte, optional fields).
inline Bytes customMember(const Bytes& content, uint8_t os, bool withName, bool withExtra, bool withComment) {
    // The ten-byte GZIP header; byte 3, the flags, is set once the optional fields are known.
    Bytes m = {0x1F, 0x8B, 0x08, 0x00, 0x12, 0x34, 0x56, 0x78, 0x02, os};
    uint8_t flags = 0;
    if (withExtra) {
        flags |= 4;
        for (int b : {0x04, 0x00, 0x41, 0x42, 0x00, 0x00}) m.push_back(static_cast<uint8_t>(b));
    }
    if (withName) {
        flags |= 8;
        for (char c : std::string("picture.raw")) m.push_back(uint8_t(c));
        m.push_back(0);
    }
    if (withComment) {
        flags |= 16;
        for (char c : std::string("made elsewhere")) m.push_back(uint8_t(c));
        m.push_back(0);
    }
    m[3] = flags;
    z_stream z{};
    // Window bits of -15 give raw deflate data with no zlib header or trailer, since the GZIP
    // header and trailer are written by hand here.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // compressBound plus some slack lets the single Z_FINISH call complete the stream.
    Bytes out(compressBound(uLong(content.size())) + 64);
    z.next_in = const_cast<Bytef*>(content.data());
    z.avail_in = uInt(content.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    m.insert(m.end(), out.begin(), out.end());
    // The trailer is the CRC-32 of the uncompressed content, then its size, both little-endian;
    // keeping four bytes takes the size modulo 2^32.
    uint32_t crc = uint32_t(crc32(0, content.data(), uInt(content.size())));
    for (int i = 0; i < 4; ++i) m.push_back(uint8_t(crc >> (8 * i)));
    for (int i = 0; i < 4; ++i) m.push_back(uint8_t(content.size() >> (8 * i)));
    return m;
}

inline void putInt(Bytes& b, int32_t v) {
    // Big-endian: 300 gives the bytes 00 00 01 2C.
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// A texture record with the given sizes around a member.
inline Bytes record(int32_t w, int32_t h, int32_t dx, int32_t dy, const Bytes& member) {
    Bytes b;
    putInt(b, w);
    putInt(b, h);
    putInt(b, dx);
    putInt(b, dy);
    putInt(b, int32_t(member.size()));
    b.insert(b.end(), member.begin(), member.end());
    return b;
}

// Inflated content: L, then the raw block.
inline Bytes content(const Bytes& raw) {
    Bytes c;
    putInt(c, int32_t(raw.size()));
    c.insert(c.end(), raw.begin(), raw.end());
    return c;
}

inline tessara::drawable::Texture readTexture(const Bytes& b) {
    std::istringstream is(str(b));
    tessara::util::DataInputStream in(is);
    return tessara::drawable::Texture::read(in);
}

}  // namespace quorvel::test
