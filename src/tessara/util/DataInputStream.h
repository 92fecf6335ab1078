#pragma once
#include <climits>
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
    // A count or size that the format stores as a signed int. A negative value, or one above
    // `max`, is a FormatError naming `field` and the value, so that a damaged file is never
    // taken for an empty one. The caller names the file.
    int32_t readCount(const std::string& field, int32_t max = INT32_MAX);
    // A count that the format defines as none when it is 0 or less: such a value reads as 0. A
    // value above `max` is a FormatError as for readCount.
    int32_t readCountOrNone(const std::string& field, int32_t max = INT32_MAX);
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

    // The texels that the pictures of one stream (one file) may decode to, all together: two
    // 4096 x 4096 pictures, 32 times the largest picture file of the game. Texture records spend
    // their size here before anything is allocated for them, so a small hostile file cannot ask
    // for gigabytes through many large pictures.
    static constexpr int64_t kPixelBudget = int64_t(2) * 4096 * 4096;
    // Spends texels of the budget; a FormatError when the stream's pictures would need more.
    void spendPixels(int64_t texels);
    int64_t pixelsSpent() const { return mPixelsSpent; }
    // A reader that knows its files are smaller may set a tighter budget.
    void setPixelBudget(int64_t texels) { mPixelBudget = texels; }
    int64_t getPixelBudget() const { return mPixelBudget; }

private:
    std::streambuf* mBuf;
    uint64_t mPosition = 0;
    int64_t mPixelsSpent = 0;
    int64_t mPixelBudget = kPixelBudget;
};

}  // namespace quorvel::tessara::util
