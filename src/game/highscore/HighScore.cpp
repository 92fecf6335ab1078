#include "game/highscore/HighScore.h"

#include "game/highscore/HighScoreManager.h"
#include "game/highscore/ModifiedUtf8.h"
#include "util/Errors.h"

namespace quorvel::game::highscore {

namespace {

void putInt32(std::ostream& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                       static_cast<char>(u)};
    out.write(b, 4);
}

void readFully(std::istream& in, char* buf, size_t n) {
    in.read(buf, static_cast<std::streamsize>(n));
    if (static_cast<size_t>(in.gcount()) != n) {
        if (in.bad()) throw IOError("read error");
        throw IOError("unexpected end of file");
    }
}

int32_t getInt32(std::istream& in) {
    unsigned char b[4];
    readFully(in, reinterpret_cast<char*>(b), 4);
    return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3]);
}

}  // namespace

HighScore::HighScore() : HighScore("Unknown", 0, 0) {}

HighScore::HighScore(const std::string& userName, int32_t totalScore, int32_t highestLevel)
    : mTotalScore(totalScore), mHighestLevel(highestLevel) {
    setUserName(userName);
}

void HighScore::setUserName(const std::string& userName) {
    // An overlong name is shortened here rather than failing every later save of the table.
    mUserName = modified_utf8::encodedLength(userName) > modified_utf8::kMaxEncodedLength
                    ? modified_utf8::cutToEncodedLength(userName, modified_utf8::kMaxEncodedLength)
                    : userName;
}

void HighScore::setLatest() {
    HighScoreManager::clearLatest();
    mLatest = true;
}

void HighScore::write(std::ostream& out) const {
    const std::string name = modified_utf8::encode(mUserName);
    if (name.size() > modified_utf8::kMaxEncodedLength) {
        throw IOError("encoded string too long: " + std::to_string(name.size()) + " bytes");
    }
    const char len[2] = {static_cast<char>(name.size() >> 8), static_cast<char>(name.size())};
    out.write(len, 2);
    out.write(name.data(), static_cast<std::streamsize>(name.size()));
    putInt32(out, mTotalScore);
    putInt32(out, mHighestLevel);
    if (!out) throw IOError("write error");
}

HighScore HighScore::read(std::istream& in) {
    unsigned char len[2];
    readFully(in, reinterpret_cast<char*>(len), 2);
    std::string bytes((size_t{len[0]} << 8) | len[1], '\0');
    readFully(in, bytes.data(), bytes.size());
    std::string name = modified_utf8::decode(bytes);
    const int32_t total = getInt32(in);
    const int32_t level = getInt32(in);
    return HighScore(name, total, level);
}

std::string HighScore::toString() const {
    return mUserName + "\t" + std::to_string(mTotalScore) + "\t" + std::to_string(mHighestLevel);
}

}  // namespace quorvel::game::highscore
