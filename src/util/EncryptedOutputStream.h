#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "util/RC4Cipher.h"

namespace quorvel::util {

// Enciphers every byte written through it into the wrapped stream; the tool that makes the
// shipped configuration uses it, the game only reads.
class EncryptedOutputStream {
public:
    static const std::string& kCipherKey;

    explicit EncryptedOutputStream(std::ostream& out);
    EncryptedOutputStream(std::ostream& out, std::string_view key);

    // Enciphers the low byte of b and writes it. Throws IOError when the wrapped stream fails.
    void write(int b);
    // Byte by byte through write(int).
    void write(const uint8_t* b, size_t offset, size_t length);
    void flush();
    int getWritten() const { return mWritten; }
    void encrypt(uint8_t* b, size_t offset, size_t length) { mCipher.encrypt(b, offset, b, offset, length); }

private:
    std::ostream& mOut;
    RC4Cipher mCipher;
    int mWritten = 0;
};

}  // namespace quorvel::util
