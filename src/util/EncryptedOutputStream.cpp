/*
 * Enciphers each byte as it is written to the wrapped stream, by default with the key of
 * EncryptedInputStream, whose constant it aliases. Stream failures are raised as IOError.
 */
#include "util/EncryptedOutputStream.h"

#include "util/EncryptedInputStream.h"
#include "util/Errors.h"

namespace quorvel::util {

const std::string& EncryptedOutputStream::kCipherKey = EncryptedInputStream::kCipherKey;

EncryptedOutputStream::EncryptedOutputStream(std::ostream& out)
    : EncryptedOutputStream(out, EncryptedInputStream::kCipherKey) {}

EncryptedOutputStream::EncryptedOutputStream(std::ostream& out, std::string_view key) : mOut(out), mCipher(key) {}

void EncryptedOutputStream::write(int b) {
    ++mWritten;
    // Only the low 8 bits of b are written.
    char c = static_cast<char>(mCipher.encrypt(static_cast<uint8_t>(b & 0xFF)));
    mOut.put(c);
    if (!mOut) throw IOError("error writing enciphered stream");
}

void EncryptedOutputStream::write(const uint8_t* b, size_t offset, size_t length) {
    if (length == 0) return;
    if (!b) throw NullError("write buffer");
    // Writes byte by byte, so the keystream advances once per byte, as on the reading side.
    for (size_t i = 0; i < length; ++i) write(b[offset + i]);
}

void EncryptedOutputStream::flush() {
    mOut.flush();
    if (!mOut) throw IOError("error writing enciphered stream");
}

}  // namespace quorvel::util
