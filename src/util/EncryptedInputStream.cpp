/*
 * Reads raw bytes from the wrapped stream and deciphers them in place. The keystream advances with
 * every byte read, so bytes must be read in order. The istream side refills its 4096-byte buffer
 * through the same read call.
 */
#include "util/EncryptedInputStream.h"

#include "util/Errors.h"

#ifndef QUORVEL_CIPHER_KEY
#error "QUORVEL_CIPHER_KEY must be set by the build"
#endif

namespace quorvel::util {

const std::string EncryptedInputStream::kCipherKey = QUORVEL_CIPHER_KEY;

EncryptedInputStream::EncryptedInputStream(std::istream& in) : EncryptedInputStream(in, kCipherKey) {}

EncryptedInputStream::EncryptedInputStream(std::istream& in, std::string_view key)
    : std::istream(nullptr), mIn(in), mCipher(key), mBuf(*this) {
    rdbuf(&mBuf);
}

int EncryptedInputStream::read(uint8_t* b, size_t offset, size_t length) {
    if (length == 0) return 0;
    if (!b) throw NullError("read buffer");
    std::streambuf* src = mIn.rdbuf();
    if (!src) throw IOError("stream closed");
    std::streamsize n;
    try {
        // sgetn may return fewer bytes than asked for; only those n bytes are counted and
        // deciphered.
        n = src->sgetn(reinterpret_cast<char*>(b + offset), static_cast<std::streamsize>(length));
    } catch (const std::exception& e) {
        throw IOError(e.what());
    }
    // Reading zero bytes counts as the end of the stream.
    if (n <= 0) return -1;
    mRead += static_cast<int>(n);
    decrypt(b, offset, static_cast<size_t>(n));
    return static_cast<int>(n);
}

int EncryptedInputStream::read(std::vector<uint8_t>& b, size_t offset, size_t length) {
    if (offset > b.size() || length > b.size() - offset) throw IndexError("read range outside the array");
    return read(b.data(), offset, length);
}

int EncryptedInputStream::read() {
    uint8_t b = 0;
    int n = read(&b, 0, 1);
    if (n < 0) return -1;
    return b;
}

EncryptedInputStream::Buf::int_type EncryptedInputStream::Buf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    int n = mOwner.read(reinterpret_cast<uint8_t*>(mData), 0, sizeof mData);
    if (n <= 0) return traits_type::eof();
    // The get area covers only the n bytes actually read.
    setg(mData, mData, mData + n);
    return traits_type::to_int_type(*gptr());
}

}  // namespace quorvel::util
