/*
 * Implements the cipher's key schedule and keystream. schedule fills the 256-byte permutation from
 * the key and zeroes both indices. nextState advances x and y and swaps one pair. Each encrypt
 * overload XORs input bytes with the state byte that nextState picks. The stream position lives in
 * state, x and y, so successive calls on one object continue a single stream. Deciphering what an
 * object enciphered therefore needs a second object with the same key, or a setKey call in
 * between.
 */
#include "util/RC4Cipher.h"

#include <utility>

#include "util/Errors.h"

namespace quorvel::util {

void RC4Cipher::setKey(const std::vector<uint8_t>& key) { schedule(key.data(), key.size()); }

void RC4Cipher::setKey(std::string_view key) { schedule(reinterpret_cast<const uint8_t*>(key.data()), key.size()); }

void RC4Cipher::schedule(const uint8_t* key, size_t length) {
    // Refused because the key index below is taken modulo length, which would divide by zero.
    if (length == 0) throw IllegalArgumentError("empty cipher key");
    for (int i = 0; i < 256; ++i) state[i] = static_cast<uint8_t>(i);
    x = 0;
    y = 0;
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + state[i] + key[static_cast<size_t>(i) % length]) & 0xFF;
        std::swap(state[i], state[j]);
    }
}

int RC4Cipher::nextState() {
    x = (x + 1) & 0xFF;
    y = (y + state[x]) & 0xFF;
    std::swap(state[x], state[y]);
    return (state[x] + state[y]) & 0xFF;
}

uint8_t RC4Cipher::encrypt(uint8_t b) { return static_cast<uint8_t>(b ^ state[nextState()]); }

void RC4Cipher::encrypt(const uint8_t* in, size_t inOff, uint8_t* out, size_t outOff, size_t length) {
    if (length == 0) return;
    if (!in || !out) throw NullError("cipher buffer");
    for (size_t i = 0; i < length; ++i) out[outOff + i] = encrypt(in[inOff + i]);
}

void RC4Cipher::encrypt(const std::vector<uint8_t>& in, size_t inOff, std::vector<uint8_t>& out, size_t outOff,
                        size_t length) {
    if (inOff > in.size() || length > in.size() - inOff || outOff > out.size() || length > out.size() - outOff) {
        throw IndexError("cipher range outside the array");
    }
    encrypt(in.data(), inOff, out.data(), outOff, length);
}

}  // namespace quorvel::util
