#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::util {

// Cuts a text into tokens at delimiter characters. A delimiter right at the read position gives
// an empty token; kept delimiters stay at the end of the token they end.
class LineTokenizer {
public:
    LineTokenizer(std::string text, const std::string& delimiters);
    LineTokenizer(std::string text, char delimiter);

    void setAppendTokens(const std::vector<char>& tokens) { mAppendTokens = tokens; }
    bool hasNext() const { return size_t(mIndex) < mString.size(); }
    // The empty string after the end.
    std::string next();
    // The delimiter that ended the latest token (0 before the first); unchanged by a token that
    // reaches the end of the text.
    char getLastToken() const { return mLastToken; }
    bool isToken(char c) const;
    bool appendToken(char c) const;
    // Always fails: tokens cannot be removed.
    [[noreturn]] void remove();

private:
    std::string mString;
    std::vector<char> mTokens;
    std::vector<char> mAppendTokens;
    int32_t mIndex = 0;
    char mLastToken = 0;
};

}  // namespace quorvel::util
