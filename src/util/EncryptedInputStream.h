#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "util/RC4Cipher.h"

namespace quorvel::util {

// Deciphers whatever is read through it with one RC4 keystream that starts at the first byte.
// It is itself a std::istream (for the property reader); use either the istream interface or
// the read calls below on one instance, not both, since the istream side reads ahead.
class EncryptedInputStream : public std::istream {
public:
    // The key of the game configuration, a build setting.
    static const std::string kCipherKey;

    explicit EncryptedInputStream(std::istream& in);
    EncryptedInputStream(std::istream& in, std::string_view key);

    using std::istream::read;
    // Up to length bytes into b[offset, ...), deciphered; -1 at the end of the stream.
    int read(uint8_t* b, size_t offset, size_t length);
    // The same on an array whose bounds are checked (IndexError); the second form fills it all.
    int read(std::vector<uint8_t>& b, size_t offset, size_t length);
    int read(std::vector<uint8_t>& b) { return read(b, 0, b.size()); }
    // One deciphered byte 0-255, or -1 at the end of the stream.
    int read();
    int getRead() const { return mRead; }
    void decrypt(uint8_t* b, size_t offset, size_t length) { mCipher.decrypt(b, offset, b, offset, length); }

private:
    class Buf : public std::streambuf {
    public:
        explicit Buf(EncryptedInputStream& owner) : mOwner(owner) {}

    protected:
        int_type underflow() override;

    private:
        EncryptedInputStream& mOwner;
        char mData[4096];
    };

    std::istream& mIn;
    RC4Cipher mCipher;
    int mRead = 0;
    Buf mBuf;
};

}  // namespace quorvel::util
