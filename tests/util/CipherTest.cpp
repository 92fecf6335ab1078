/*
 * Checks the RC4 cipher against fixed key, plaintext and ciphertext triples and a keystream, then
 * its offset and bounds handling, then the encrypted stream pair built on it. Text goes through an
 * EncryptedOutputStream with its default key into a string. An EncryptedInputStream over that
 * string must give back the same bytes whether it is read a byte at a time, in blocks at an
 * offset, or as a std::istream. Each cipher keeps its keystream position between calls, so
 * decrypting needs a new cipher or a new key.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "util/EncryptedInputStream.h"
#include "util/EncryptedOutputStream.h"
#include "util/Errors.h"
#include "util/RC4Cipher.h"

using namespace quorvel::util;

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Renders each byte as two lowercase hex digits, high nibble first, so n bytes give 2n characters.
std::string hex(const std::vector<uint8_t>& v) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (uint8_t b : v) {
        out += d[b >> 4];
        out += d[b & 0xF];
    }
    return out;
}

// Enciphers with the output stream's default key and checks that its byte count equals the input
// length.
std::string encipher(const std::string& plain) {
    std::ostringstream out;
    EncryptedOutputStream enc(out);
    std::vector<uint8_t> b = bytes(plain);
    enc.write(b.data(), 0, b.size());
    EXPECT_EQ(enc.getWritten(), static_cast<int>(plain.size()));
    return out.str();
}

}  // namespace

TEST(RC4Cipher, PublishedTestVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& c : cases) {
        RC4Cipher cipher{std::string_view(c.key)};
        std::vector<uint8_t> data = bytes(c.plain);
        cipher.encrypt(data.data(), 0, data.data(), 0, data.size());  // in place
        EXPECT_EQ(hex(data), c.cipherHex) << c.key;
        // Encrypting advanced the first cipher's keystream, so decrypting needs a second cipher
        // started from the same key.
        RC4Cipher again{std::string_view(c.key)};
        again.decrypt(data.data(), 0, data.data(), 0, data.size());
        EXPECT_EQ(std::string(data.begin(), data.end()), c.plain);
    }
    // Keystream of the 40-bit key 01 02 03 04 05, first 16 bytes.
    RC4Cipher ks(std::vector<uint8_t>{1, 2, 3, 4, 5});
    std::vector<uint8_t> zero(16, 0);
    // Encrypting zero bytes with this XOR stream cipher yields the keystream bytes themselves.
    for (auto& b : zero) b = ks.encrypt(b);
    EXPECT_EQ(hex(zero), "b2396305f03dc027ccc3524a0a1118a8");
}

TEST(RC4Cipher, OffsetsAndResetByNewKey) {
    RC4Cipher a{std::string_view("Key")};
    std::vector<uint8_t> in = bytes("__Plaintext");
    std::vector<uint8_t> out(12, 0xEE);
    // Reads 9 bytes from input offset 2, skipping the two underscores, and writes them from output
    // offset 3, so the first three fill bytes stay untouched.
    a.encrypt(in.data(), 2, out.data(), 3, 9);
    EXPECT_EQ(hex(out), "eeeeeebbf316e8d940af0ad3");
    // setKey restarts the keystream, so 'P' encrypts to the same first byte it gave at the start.
    a.setKey(std::string_view("Key"));
    EXPECT_EQ(a.encrypt('P'), 0xbb);
    EXPECT_THROW(RC4Cipher{std::string_view("")}, quorvel::IllegalArgumentError);
    std::vector<uint8_t> small(4);
    // Ranges that run past the end of a 4-byte buffer throw: 2 + 3 on the input side, 3 + 2 on the
    // output side.
    EXPECT_THROW(a.encrypt(small, 2, small, 0, 3), quorvel::IndexError);
    EXPECT_THROW(a.encrypt(small, 0, small, 3, 2), quorvel::IndexError);
    std::istringstream raw("abc");
    EncryptedInputStream stream(raw);
    EXPECT_THROW(stream.read(small, 3, 2), quorvel::IndexError);
    // Reading into the whole 4-byte buffer returns only the 3 bytes the stream holds.
    EXPECT_EQ(stream.read(small), 3);
}

TEST(EncryptedStreams, RoundTripWithBlockAndByteReads) {
    std::string plain;
    // 10000 bytes whose values wrap through the whole byte range.
    for (int i = 0; i < 10000; ++i) plain += static_cast<char>((i * 37 + i / 7) & 0xFF);
    std::string enciphered = encipher(plain);
    ASSERT_EQ(enciphered.size(), plain.size());
    EXPECT_NE(enciphered, plain);

    // Byte by byte.
    {
        std::istringstream raw(enciphered);
        EncryptedInputStream in(raw);
        std::string got;
        for (int b; (b = in.read()) >= 0;) got += static_cast<char>(b);
        EXPECT_EQ(got, plain);
        EXPECT_EQ(in.getRead(), static_cast<int>(plain.size()));
        EXPECT_EQ(in.read(), -1);  // end of stream leaves the count alone
        EXPECT_EQ(in.getRead(), static_cast<int>(plain.size()));
    }
    // Mixed block sizes, written at an offset.
    for (size_t block : {1u, 7u, 256u, 4096u, 20000u}) {
        std::istringstream raw(enciphered);
        EncryptedInputStream in(raw);
        std::vector<uint8_t> buf(block + 3);
        std::string got;
        int n;
        // Each block lands at offset 3, and the end shows as -1, not 0, even with a block larger
        // than the whole text.
        while ((n = in.read(buf.data(), 3, block)) > 0)
            got.append(reinterpret_cast<char*>(buf.data() + 3), static_cast<size_t>(n));
        EXPECT_EQ(n, -1);
        EXPECT_EQ(got, plain) << block;
        EXPECT_EQ(in.read(buf.data(), 0, block), -1);
        EXPECT_EQ(in.getRead(), static_cast<int>(plain.size()));
    }
    // As a std::istream (how the configuration reader takes it).
    {
        std::istringstream raw(enciphered);
        EncryptedInputStream in(raw);
        std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, plain);
    }
}

TEST(EncryptedStreams, WrongKeyGivesOtherBytes) {
    std::string enciphered = encipher("Version=1.0\n");
    std::istringstream raw(enciphered);
    // A key other than the default key the output stream used.
    EncryptedInputStream in(raw, "someotherkey");
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(got, "Version=1.0\n");
}

TEST(EncryptedStreams, WriteUsesTheLowByteOnly) {
    std::ostringstream a;
    std::ostringstream b;
    EncryptedOutputStream ea(a);
    EncryptedOutputStream eb(b);
    // Only the low 8 bits are written, so 0x141 and 0x41 give the same output.
    ea.write(0x141);
    eb.write(0x41);
    EXPECT_EQ(a.str(), b.str());
}
