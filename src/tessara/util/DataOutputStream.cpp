/*
 * Writes big-endian values to an ostream, checking the stream after each write and counting the
 * bytes that went out.
 */
#include "tessara/util/DataOutputStream.h"

#include <cstring>

#include "util/Errors.h"
#include "util/ModifiedUtf8.h"

namespace quorvel::tessara::util {

void DataOutputStream::write(const uint8_t* data, size_t n) {
    // An empty write never touches the stream, so it cannot fail.
    if (n == 0) return;
    mOut->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    if (!*mOut) throw IOError("Write failed");
    // Counted only after the stream reports success.
    mWritten += n;
}

void DataOutputStream::writeInt(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    uint8_t b[4] = {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
    write(b, 4);
}

void DataOutputStream::writeShort(int32_t v) {
    // For example, 0x12345 writes 23 45.
    uint8_t b[2] = {uint8_t(uint32_t(v) >> 8), uint8_t(v)};
    write(b, 2);
}

void DataOutputStream::writeByte(int32_t v) {
    uint8_t b = uint8_t(v);
    write(&b, 1);
}

void DataOutputStream::writeBoolean(bool v) { writeByte(v ? 1 : 0); }

void DataOutputStream::writeFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeInt(static_cast<int32_t>(bits));
}

void DataOutputStream::writeUTF(const std::string& utf8) {
    const std::string bytes = quorvel::util::modified_utf8::encode(utf8);
    // Checked before anything is written, so an oversize string leaves no length prefix behind.
    if (bytes.size() > quorvel::util::modified_utf8::kMaxEncodedLength) {
        throw FormatError("encoded string too long: " + std::to_string(bytes.size()) + " bytes");
    }
    writeShort(static_cast<int32_t>(bytes.size()));
    write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace quorvel::tessara::util
