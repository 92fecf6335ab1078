/*
 * Reads big-endian values from a stream buffer, counting the bytes read and charging decoded
 * picture sizes against a per-stream texel budget. Every typed read goes through readFully, which
 * loops until the bytes arrive or throws IOError at the end of input. Counts are checked against
 * the caller's limits before they are used.
 */
#include "tessara/util/DataInputStream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "util/Errors.h"
#include "util/ModifiedUtf8.h"

namespace quorvel::tessara::util {

namespace {
// Growth step of readFully(n): memory is added 64 KiB at a time, and only after the previous chunk
// has arrived.
constexpr size_t kChunk = 64 * 1024;

int32_t checkedAgainst(const std::string& field, int32_t v, int32_t max) {
    if (v > max)
        throw FormatError("The " + field + " is " + std::to_string(v) + ", more than the " + std::to_string(max) +
                          " allowed");
    return v;
}
}  // namespace

void DataInputStream::spendPixels(int64_t texels) {
    // Compared with what is left instead of summing, so a huge request cannot overflow. For
    // example, with a budget of 33554432 and 16777216 spent, a request of 16777217 fails and
    // spends nothing.
    if (texels < 0 || texels > mPixelBudget - mPixelsSpent)
        throw FormatError("The pictures of this file need more than " + std::to_string(mPixelBudget) +
                          " texels in total (" + std::to_string(mPixelsSpent) + " so far, " + std::to_string(texels) +
                          " more asked for)");
    mPixelsSpent += texels;
}

void DataInputStream::readFully(uint8_t* dst, size_t n) {
    size_t done = 0;
    while (done < n) {
        // sgetn may return fewer bytes than asked for, so the loop asks again for the rest.
        std::streamsize got = mBuf->sgetn(reinterpret_cast<char*>(dst + done), static_cast<std::streamsize>(n - done));
        if (got <= 0) throw IOError("Unexpected end of file");
        done += static_cast<size_t>(got);
        mPosition += static_cast<uint64_t>(got);
    }
}

std::vector<uint8_t> DataInputStream::readFully(size_t n) {
    std::vector<uint8_t> out;
    out.reserve(std::min(n, kChunk));
    while (out.size() < n) {
        // For example, n = 150000 reads 65536, 65536, then 18928 bytes.
        size_t step = std::min(kChunk, n - out.size());
        size_t old = out.size();
        out.resize(old + step);
        readFully(out.data() + old, step);
    }
    return out;
}

int32_t DataInputStream::readInt() {
    uint8_t b[4];
    readFully(b, 4);
    return static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) |
                                uint32_t(b[3]));
}

int32_t DataInputStream::readCount(const std::string& field, int32_t max) {
    int32_t v = readInt();
    // Negative values are checked first, so -1 never reaches the max check.
    if (v < 0) throw FormatError("The " + field + " is negative: " + std::to_string(v));
    return checkedAgainst(field, v, max);
}

int32_t DataInputStream::readCountOrNone(const std::string& field, int32_t max) {
    int32_t v = readInt();
    // For example, -5 and 0 both read as 0, while 7 with a max of 5 throws.
    return v <= 0 ? 0 : checkedAgainst(field, v, max);
}

uint16_t DataInputStream::readUnsignedShort() {
    uint8_t b[2];
    readFully(b, 2);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

// Values above 32767 wrap, so the bytes FF FF read as -1.
int16_t DataInputStream::readShort() { return static_cast<int16_t>(readUnsignedShort()); }

uint8_t DataInputStream::readUnsignedByte() {
    uint8_t b;
    readFully(&b, 1);
    return b;
}

int8_t DataInputStream::readByte() { return static_cast<int8_t>(readUnsignedByte()); }

bool DataInputStream::readBoolean() { return readUnsignedByte() != 0; }

float DataInputStream::readFloat() {
    uint32_t bits = static_cast<uint32_t>(readInt());
    float f;
    // The four bytes are the float's bit pattern; there is no numeric conversion.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string DataInputStream::readUTF() {
    // Up to 65535 bytes, read through the chunked readFully.
    uint16_t n = readUnsignedShort();
    std::vector<uint8_t> bytes = readFully(n);
    return quorvel::util::modified_utf8::decode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace quorvel::tessara::util
