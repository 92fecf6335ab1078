#pragma once
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace quorvel::tessara::util {

// Big-endian reader of the engine's records: integers, floats, one-byte booleans and
// length-prefixed modified UTF-8 strings. Errors from the underlying buffer pass through;
// running out of input is an IOError.
class DataInputStream {
public:
    explicit DataInputStream(std::istream& in) : mBuf(in.rdbuf()) {}
    explicit DataInputStream(std::streambuf& buf) : mBuf(&buf) {}
    virtual ~DataInputStream() = default;

    int32_t readInt();
    int16_t readShort();
    uint16_t readUnsignedShort();
    int8_t readByte();
    uint8_t readUnsignedByte();
    bool readBoolean();
    float readFloat();
    // A u16 byte count, then that many bytes of modified UTF-8, returned as UTF-8.
    std::string readUTF();
    // Exactly n bytes; memory grows with the bytes that really arrive, so a hostile count
    // fails at the end of the input instead of reserving it up front.
    std::vector<uint8_t> readFully(size_t n);
    void readFully(uint8_t* dst, size_t n);
    // Bytes read so far.
    uint64_t position() const { return mPosition; }

private:
    std::streambuf* mBuf;
    uint64_t mPosition = 0;
};

}  // namespace quorvel::tessara::util
