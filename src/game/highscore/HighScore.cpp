/*
 * Holds one high-score entry and its file record. The record's layout is given once, by putFields,
 * to two field sinks: one counts bytes for recordBytes, the other appends them for write and
 * appendTo, so the counted size always matches what is written. read takes the same fields back
 * through the stream reader and turns stream failures into IOError.
 */
#include "game/highscore/HighScore.h"

#include <string_view>

#include "game/highscore/HighScoreManager.h"
#include "tessara/util/DataInputStream.h"
#include "util/Errors.h"
#include "util/ModifiedUtf8.h"

namespace quorvel::game::highscore {

namespace mutf8 = util::modified_utf8;

namespace {

// The name as the record holds it.
struct StoredName {
    // asItIs means the modified UTF-8 form equals the bytes held, so the size is the string's own.
    // The text is held by reference, so this must not outlive the name it was made from.
    explicit StoredName(const std::string& utf8)
        : text(utf8), asItIs(mutf8::isStoredAsItIs(utf8)), bytes(asItIs ? utf8.size() : mutf8::encodedLength(utf8)) {}
    const std::string& text;
    bool asItIs;
    size_t bytes;
};

// Counts the bytes of the fields given to it.
struct FieldBytes {
    int64_t count = 0;
    void unsigned16(size_t) { count += 2; }
    void name(const StoredName& name) { count += int64_t(name.bytes); }
    void int32(int32_t) { count += 4; }
};

// Appends the fields given to it, big-endian.
struct FieldWriter {
    std::string& out;
    // Only the low 16 bits go out; putFields checks the length before it calls this.
    void unsigned16(size_t v) {
        out += static_cast<char>((v >> 8) & 0xFF);
        out += static_cast<char>(v & 0xFF);
    }
    void name(const StoredName& name) {
        if (name.asItIs) {
            out += name.text;
        } else {
            out += mutf8::encode(name.text);
        }
    }
    void int32(int32_t v) {
        // Shifting the unsigned copy keeps the bytes well defined for negative values: -1 becomes
        // FF FF FF FF.
        const auto u = static_cast<uint32_t>(v);
        const char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                           static_cast<char>(u)};
        out.append(b, 4);
    }
};

}  // namespace

// The default entry is named "Unknown" with a total and level of 0.
HighScore::HighScore() : HighScore("Unknown", 0, 0) {}

HighScore::HighScore(const std::string& userName, int32_t totalScore, int32_t highestLevel)
    : mTotalScore(totalScore), mHighestLevel(highestLevel) {
    setUserName(userName);
}

void HighScore::setUserName(const std::string& userName) {
    // An overlong name is shortened here rather than failing every later save of the table.
    mUserName = mutf8::encodedLength(userName) > mutf8::kMaxEncodedLength
                    ? mutf8::cutToEncodedLength(userName, mutf8::kMaxEncodedLength)
                    : userName;
}

void HighScore::setLatest() {
    // Clearing comes first: when this object is one of the stored scores, clearLatest clears it
    // too, and the next line marks it again.
    HighScoreManager::clearLatest();
    mLatest = true;
}

template <class Fields>
void HighScore::putFields(Fields& out) const {
    const StoredName name(mUserName);
    // The check comes before any field, so a rejected record appends nothing to the output.
    if (name.bytes > mutf8::kMaxEncodedLength) {
        throw IOError("encoded string too long: " + std::to_string(name.bytes) + " bytes");
    }
    out.unsigned16(name.bytes);
    out.name(name);
    out.int32(mTotalScore);
    out.int32(mHighestLevel);
}

void HighScore::write(std::ostream& out) const {
    // The record is built whole in memory, so a name that is too long throws before any byte
    // reaches the stream.
    std::string record;
    appendTo(record);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
    if (!out) throw IOError("write error");
}

void HighScore::appendTo(std::string& out) const {
    FieldWriter writer{out};
    putFields(writer);
}

int64_t HighScore::recordBytes() const {
    FieldBytes counter;
    putFields(counter);
    return counter.count;
}

HighScore HighScore::read(std::istream& in) {
    try {
        tessara::util::DataInputStream data(in);
        // The fields come in the order putFields gives them. The constructor then shortens a name
        // that exceeds the encoded limit.
        std::string name = data.readUTF();
        const int32_t total = data.readInt();
        const int32_t level = data.readInt();
        return HighScore(name, total, level);
    } catch (const std::ios_base::failure& e) {
        // The stream reader passes a failing read through as the library's stream error.
        throw IOError(std::string("Could not read the highscore file: ") + e.what());
    }
}

std::string HighScore::toString() const {
    // The name is not escaped, so a tab within it reads as a separator.
    return mUserName + "\t" + std::to_string(mTotalScore) + "\t" + std::to_string(mHighestLevel);
}

}  // namespace quorvel::game::highscore
