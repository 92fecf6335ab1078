/*
 * Reads a text token by token. Each call to next consumes characters up to and including the first
 * delimiter, so the following call starts just after it.
 */
#include "util/LineTokenizer.h"

#include <algorithm>

#include "util/Errors.h"

namespace quorvel::util {

LineTokenizer::LineTokenizer(std::string text, const std::string& delimiters)
    : mString(std::move(text)), mTokens(delimiters.begin(), delimiters.end()) {}

LineTokenizer::LineTokenizer(std::string text, char delimiter) : mString(std::move(text)), mTokens{delimiter} {}

// Example: text "a,b" with delimiter ',' gives "a" and then "b" (or "a," first when ',' is also an
// append token); getLastToken stays ',' after "b", since that token reaches the end.
std::string LineTokenizer::next() {
    std::string result;
    while (hasNext()) {
        char c = mString[size_t(mIndex)];
        // Advancing before the delimiter test means the delimiter is consumed even when it is not
        // kept, so two delimiters in a row give an empty token.
        ++mIndex;
        if (isToken(c)) {
            mLastToken = c;
            if (appendToken(c)) result += c;
            break;
        }
        result += c;
    }
    return result;
}

bool LineTokenizer::isToken(char c) const { return std::find(mTokens.begin(), mTokens.end(), c) != mTokens.end(); }

bool LineTokenizer::appendToken(char c) const {
    return std::find(mAppendTokens.begin(), mAppendTokens.end(), c) != mAppendTokens.end();
}

void LineTokenizer::remove() { throw IllegalStateError("LineTokenizer does not support removal."); }

}  // namespace quorvel::util
