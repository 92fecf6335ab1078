#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::util {

// The RC4 stream cipher; enciphering and deciphering are the same operation.
class RC4Cipher {
public:
    explicit RC4Cipher(const std::vector<uint8_t>& key) { setKey(key); }
    explicit RC4Cipher(std::string_view key) { setKey(key); }

    // The key schedule; resets both indices. An empty key is refused (IllegalArgumentError).
    void setKey(const std::vector<uint8_t>& key);
    void setKey(std::string_view key);
    // One keystream step; returns the index into the state of the keystream byte.
    int nextState();

    uint8_t encrypt(uint8_t b);
    // in[inOff, inOff + length) XOR keystream to out[outOff, ...); in and out may be the same array.
    void encrypt(const uint8_t* in, size_t inOff, uint8_t* out, size_t outOff, size_t length);
    // The same on arrays whose bounds are checked (IndexError).
    void encrypt(const std::vector<uint8_t>& in, size_t inOff, std::vector<uint8_t>& out, size_t outOff, size_t length);
    uint8_t decrypt(uint8_t b) { return encrypt(b); }
    void decrypt(const std::vector<uint8_t>& in, size_t inOff, std::vector<uint8_t>& out, size_t outOff,
                 size_t length) {
        encrypt(in, inOff, out, outOff, length);
    }
    void decrypt(const uint8_t* in, size_t inOff, uint8_t* out, size_t outOff, size_t length) {
        encrypt(in, inOff, out, outOff, length);
    }

private:
    void schedule(const uint8_t* key, size_t length);

    std::array<uint8_t, 256> state{};
    int x = 0;
    int y = 0;
};

}  // namespace quorvel::util
