#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel::tessara::util {

// Big-endian writer matching DataInputStream. A failing output is an IOError.
class DataOutputStream {
public:
    explicit DataOutputStream(std::ostream& out) : mOut(&out) {}
    virtual ~DataOutputStream() = default;

    void writeInt(int32_t v);
    void writeShort(int32_t v);  // the low 16 bits
    void writeByte(int32_t v);   // the low 8 bits
    void writeBoolean(bool v);
    void writeFloat(float v);
    // A u16 byte count, then the string in modified UTF-8; longer than 65535 bytes is an error.
    void writeUTF(const std::string& utf8);
    void write(const uint8_t* data, size_t n);
    void write(const std::vector<uint8_t>& data) { write(data.data(), data.size()); }
    uint64_t size() const { return mWritten; }

private:
    std::ostream* mOut;
    uint64_t mWritten = 0;
};

}  // namespace quorvel::tessara::util
