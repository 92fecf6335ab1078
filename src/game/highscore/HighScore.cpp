#include "game/highscore/HighScore.h"

#include "game/highscore/HighScoreManager.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"
#include "util/Errors.h"
#include "util/ModifiedUtf8.h"

namespace quorvel::game::highscore {

HighScore::HighScore() : HighScore("Unknown", 0, 0) {}

HighScore::HighScore(const std::string& userName, int32_t totalScore, int32_t highestLevel)
    : mTotalScore(totalScore), mHighestLevel(highestLevel) {
    setUserName(userName);
}

void HighScore::setUserName(const std::string& userName) {
    // An overlong name is shortened here rather than failing every later save of the table.
    mUserName = util::modified_utf8::encodedLength(userName) > util::modified_utf8::kMaxEncodedLength
                    ? util::modified_utf8::cutToEncodedLength(userName, util::modified_utf8::kMaxEncodedLength)
                    : userName;
}

void HighScore::setLatest() {
    HighScoreManager::clearLatest();
    mLatest = true;
}

void HighScore::write(std::ostream& out) const {
    if (util::modified_utf8::encodedLength(mUserName) > util::modified_utf8::kMaxEncodedLength) {
        throw IOError("encoded string too long: " + std::to_string(util::modified_utf8::encodedLength(mUserName)) +
                      " bytes");
    }
    tessara::util::DataOutputStream data(out);
    data.writeUTF(mUserName);
    data.writeInt(mTotalScore);
    data.writeInt(mHighestLevel);
    if (!out) throw IOError("write error");
}

int64_t HighScore::recordBytes() const {
    return HighScoreManager::kMinRecordBytes + int64_t(util::modified_utf8::encodedLength(mUserName));
}

HighScore HighScore::read(std::istream& in) {
    try {
        tessara::util::DataInputStream data(in);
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
    return mUserName + "\t" + std::to_string(mTotalScore) + "\t" + std::to_string(mHighestLevel);
}

}  // namespace quorvel::game::highscore
