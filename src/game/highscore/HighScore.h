#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace quorvel::game::highscore {

// One entry of the high-score table. The name is UTF-8 in memory; it is cut at entry, on a
// character boundary, to what the file's 16-bit name length can hold, so a stored score
// is always written whole.
class HighScore {
public:
    HighScore();
    HighScore(const std::string& userName, int32_t totalScore, int32_t highestLevel);

    const std::string& getUserName() const { return mUserName; }
    int32_t getTotalScore() const { return mTotalScore; }
    int32_t getHighestLevel() const { return mHighestLevel; }
    bool isLatest() const { return mLatest; }

    void setUserName(const std::string& userName);
    void setTotalScore(int32_t totalScore) { mTotalScore = totalScore; }
    void setHighestLevel(int32_t highestLevel) { mHighestLevel = highestLevel; }

    // Clears the flag on every stored score, then marks this one.
    void setLatest();

    // The file record: 16-bit name length, the name, total score, highest level (big-endian).
    void write(std::ostream& out) const;
    // Appends the record `write` puts out.
    void appendTo(std::string& out) const;
    // The bytes `write` puts out for this record, counted by the same code that writes them.
    int64_t recordBytes() const;
    // Throws IOError when the stream ends inside the record, cannot be read or the name is
    // malformed.
    static HighScore read(std::istream& in);

    // Name, total score and highest level separated by tabs.
    std::string toString() const;

private:
    friend class HighScoreManager;
    friend class TableRecords;

    // Gives the record's fields in file order to `out`, the one place the layout is written down.
    template <class Fields>
    void putFields(Fields& out) const;

    std::string mUserName;
    int32_t mTotalScore;
    int32_t mHighestLevel;
    bool mLatest = false;
};

}  // namespace quorvel::game::highscore
