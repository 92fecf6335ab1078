/*
 * Reads a table file's records from a Bytes source. Each record is a two-byte big-endian name
 * length, that many name bytes, then a four-byte total and a four-byte level. The in-memory
 * overload wraps its view in BytesInMemory and hands it to the general reader, and readInt takes
 * the version and count words the same way. Records are appended one at a time, so a throw leaves
 * every earlier record in `out`.
 */
#include "game/highscore/TableRecords.h"

#include <string>

#include "util/Errors.h"
#include "util/ModifiedUtf8.h"

namespace quorvel::game::highscore {

namespace {

// The data stream's words for input that ends inside a record.
IOError endOfFile() { return IOError("Unexpected end of file"); }

// Folds the bytes most significant first: 0x01 0x02 gives 258. Only up to four bytes fit the
// result.
uint32_t bigEndian(const unsigned char* p, size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

size_t TableRecords::read(std::string_view bytes, int32_t count, std::vector<HighScore>& out) {
    BytesInMemory memory(bytes);
    return read(memory, count, out);
}

size_t TableRecords::read(Bytes& bytes, int32_t count, std::vector<HighScore>& out) {
    constexpr size_t kScoresBytes = 8;
    size_t taken = 0;
    for (int32_t i = 0; i < count; ++i) {
        std::string_view at = bytes.ahead(2);
        if (at.size() < 2) throw endOfFile();
        const size_t nameBytes = bigEndian(reinterpret_cast<const unsigned char*>(at.data()), 2);
        const size_t recordBytes = 2 + nameBytes + kScoresBytes;
        // With a name length of 3 the record takes 13 bytes. If only 6 are there, the whole name
        // is present, so it is decoded first and the end-of-file error comes after.
        at = bytes.ahead(recordBytes);
        if (at.size() < 2 + nameBytes) throw endOfFile();
        const std::string_view name = at.substr(2, nameBytes);
        // The name is decoded before the scores are read, as the stream reader does.
        const bool asItIs = util::modified_utf8::isStoredAsItIs(name);
        std::string decoded = asItIs ? std::string() : util::modified_utf8::decode(name);
        if (at.size() < recordBytes) throw endOfFile();
        const auto* scores = reinterpret_cast<const unsigned char*>(at.data() + 2 + nameBytes);
        // The word is cast as it stands, so 0xFFFFFFFF reads as -1.
        const auto total = static_cast<int32_t>(bigEndian(scores, 4));
        const auto level = static_cast<int32_t>(bigEndian(scores + 4, 4));
        if (asItIs) {
            // Stored whole, so never longer than a record may hold: no cutting to do.
            HighScore& score = out.emplace_back(std::string(), total, level);
            score.mUserName.assign(name.data(), name.size());
        } else {
            out.emplace_back(decoded, total, level);
        }
        // The reading place moves only once the record is appended, so a throw leaves it at the
        // start of the record that failed.
        bytes.advance(recordBytes);
        taken += recordBytes;
    }
    // The sum of the record sizes: names of 3 and 5 bytes give 13 + 15 = 28.
    return taken;
}

int32_t TableRecords::readInt(Bytes& bytes) {
    const std::string_view at = bytes.ahead(4);
    // Throws without moving the reading place when fewer than four bytes remain.
    if (at.size() < 4) throw endOfFile();
    const auto v = static_cast<int32_t>(bigEndian(reinterpret_cast<const unsigned char*>(at.data()), 4));
    bytes.advance(4);
    return v;
}

}  // namespace quorvel::game::highscore
