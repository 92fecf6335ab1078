#include "util/Properties.h"

#include <ctime>
#include <istream>
#include <ostream>
#include <streambuf>

#include "util/Errors.h"

namespace quorvel::util {

namespace {

using Units = std::u16string;

// Line breaks are not blanks; they are handled by LineReader.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f'; }

// Convert escapes never passes a lone surrogate here; it turns one into U+FFFD first.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence stands for itself (Latin-1).
Units toUnits(const std::string& s) {
    // Only C2..DF, E0..EF and F0..F4 are taken as lead bytes, and only when enough continuation
    // bytes follow. A lone 0xE9 therefore stays U+00E9.
    Units out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        size_t len = 1;
        // The bounds check comes before the read, so a sequence cut off at the end of the text
        // falls back to the single byte.
        auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF && cont(1)) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            len = 4;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// Reads logical lines: comments and blank lines skipped, leading blanks dropped, lines
// ending in an odd number of backslashes joined with the next one. Holds the file to the
// reader's budget, so a huge file or line is refused instead of filling the memory.
class LineReader {
public:
    // mName is a reference, so the name must outlive the reader; load's own parameter does.
    LineReader(std::istream& in, const std::string& name) : mIn(in), mName(name) {}

    // The physical line on which the logical line last read began (from 1).
    size_t lineNumber() const { return mLineStart; }

    // The error's message with the file and line in front.
    std::string where() const {
        return (mName.empty() ? std::string() : mName + ", ") + "line " + std::to_string(mLineStart);
    }

    // Returns false only at the end of input with no line pending. skipWhiteSpace drops the
    // leading blanks of a line and of each continued line. isNewLine lets only the first non-blank
    // character of a logical line start a comment. precedingBackslash tracks whether the run of
    // backslashes so far is odd. skipLF swallows the LF of a CRLF inside this call.
    bool readLine(Units& line) {
        line.clear();
        bool skipWhiteSpace = true;
        bool isCommentLine = false;
        bool isNewLine = true;
        bool appendedLineBegin = false;
        bool precedingBackslash = false;
        bool skipLF = false;
        mLineStart = mLine;
        while (true) {
            int b = nextByte();
            if (b < 0) {
                // At the end of input, a comment or nothing read gives false. A last line ending
                // in an odd backslash just loses that backslash.
                if (isCommentLine || line.empty()) return false;
                if (precedingBackslash) line.pop_back();
                return true;
            }
            char16_t c = static_cast<char16_t>(b);  // ISO 8859-1: byte value = character
            if (c == u'\n' || c == u'\r') {
                // CR, LF and CRLF each count as one physical line. mLastWasCR lives across calls
                // because the CR may end the previous call's line.
                if (!(c == u'\n' && mLastWasCR)) ++mLine;
                mLastWasCR = c == u'\r';
            } else {
                mLastWasCR = false;
            }
            if (skipLF) {
                skipLF = false;
                if (c == u'\n') continue;
            }
            if (skipWhiteSpace) {
                if (isBlank(c)) continue;
                // A break reached before any character moves the start line forward, so where()
                // names the line the content is on. After a continuation, an empty line instead
                // ends the logical line.
                if (!appendedLineBegin && (c == u'\r' || c == u'\n')) {
                    mLineStart = mLine;
                    continue;
                }
                skipWhiteSpace = false;
                appendedLineBegin = false;
            }
            // Continued lines are never comment lines: "a=\" followed by "#b" gives value "#b".
            if (isNewLine) {
                isNewLine = false;
                if (c == u'#' || c == u'!') {
                    isCommentLine = true;
                    continue;
                }
            }
            if (c != u'\n' && c != u'\r') {
                if (!isCommentLine) {
                    // The limit counts the units of the whole logical line, joined parts included;
                    // comment lines are not stored and do not count.
                    if (line.size() >= Properties::kMaxLineLength) {
                        throw PropertiesTooLargeError(where() + ": a line longer than " +
                                                      std::to_string(Properties::kMaxLineLength) + " characters");
                    }
                    line += c;
                }
                // Example: "\\" (two backslashes) leaves it false and does not continue, while
                // three backslashes leave it true.
                if (c == u'\\')
                    precedingBackslash = !precedingBackslash;
                else
                    precedingBackslash = false;
                continue;
            }
            // End of a physical line.
            if (isCommentLine || line.empty()) {
                isCommentLine = false;
                isNewLine = true;
                skipWhiteSpace = true;
                precedingBackslash = false;
                line.clear();
                mLineStart = mLine;
                if (c == u'\r') skipLF = true;
                continue;
            }
            // An odd backslash run continues the line: the last backslash is dropped, and the next
            // line's leading blanks are skipped.
            if (precedingBackslash) {
                line.pop_back();
                skipWhiteSpace = true;
                appendedLineBegin = true;
                precedingBackslash = false;
                if (c == u'\r') skipLF = true;
                continue;
            }
            // The LF that may follow this CR is read only in a later call, so the flag hands it to
            // nextByte to be dropped there.
            if (c == u'\r') mPendingSkipLF = true;
            return true;
        }
    }

private:
    // Returns a byte value 0..255, or -1 at the end, refilling mBuf from the stream buffer as
    // needed.
    int nextByte() {
        while (true) {
            if (mPos < mLen) {
                unsigned char b = static_cast<unsigned char>(mBuf[mPos++]);
                if (mPendingSkipLF) {
                    mPendingSkipLF = false;
                    if (b == '\n') {
                        mLastWasCR = false;
                        continue;
                    }
                }
                return b;
            }
            if (mEof) return -1;
            // Straight from the stream buffer: std::istream would swallow the buffer's own
            // exception and leave only a bad bit, losing the message of the I/O error.
            std::streambuf* buf = mIn.rdbuf();
            if (!buf) throw IOError("Stream closed");
            std::streamsize n = 0;
            try {
                n = buf->sgetn(mBuf, sizeof mBuf);
            } catch (const IOError&) {
                throw;
            } catch (const std::exception& e) {
                throw IOError(e.what());
            }
            // A negative count is taken as the end of input.
            mLen = n > 0 ? static_cast<size_t>(n) : 0;
            mPos = 0;
            if (mLen == 0) {
                mEof = true;
                return -1;
            }
            // The running total is checked after each fill and before any byte of that fill is
            // used, so the refusal comes at the first buffer past the limit.
            mTotal += mLen;
            if (mTotal > Properties::kMaxFileBytes) {
                throw PropertiesTooLargeError(where() + ": the file is larger than " +
                                              std::to_string(Properties::kMaxFileBytes) + " bytes");
            }
        }
    }

    std::istream& mIn;
    const std::string& mName;
    char mBuf[8192];
    size_t mPos = 0;
    size_t mLen = 0;
    size_t mTotal = 0;
    // Physical line counter from 1; mLineStart is the line the current logical line began on.
    size_t mLine = 1;
    size_t mLineStart = 1;
    bool mLastWasCR = false;
    bool mEof = false;
    bool mPendingSkipLF = false;  // a line ended at CR; a following LF belongs to it
};

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The escapes of one key or value converted and written as UTF-8 in the same pass (no copy
// of the line in between); a surrogate without its partner becomes U+FFFD.
std::string convertEscapes(const Units& in, size_t off, size_t len) {
    std::string out;
    out.reserve(len);
    char16_t high = 0;  // a high surrogate waiting for its partner
    auto emit = [&](char16_t u) {
        if (high != 0) {
            const char16_t first = high;
            high = 0;
            if (u >= 0xDC00 && u <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((uint32_t(first) - 0xD800) << 10) + (uint32_t(u) - 0xDC00));
                return;
            }
            appendUtf8(out, 0xFFFD);
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            high = u;
            return;
        }
        appendUtf8(out, u >= 0xDC00 && u <= 0xDFFF ? 0xFFFD : uint32_t(u));
    };
    size_t end = off + len;
    while (off < end) {
        char16_t c = in[off++];
        if (c != u'\\') {
            emit(c);
            continue;
        }
        if (off >= end) break;  // a lone trailing backslash stands for nothing
        c = in[off++];
        if (c == u'u') {
            if (off + 4 > end) throw IllegalArgumentError("Malformed \\uxxxx encoding.");
            int value = 0;
            for (int k = 0; k < 4; ++k) {
                int h = hexValue(in[off++]);
                if (h < 0) throw IllegalArgumentError("Malformed \\uxxxx encoding.");
                value = (value << 4) | h;
            }
            emit(static_cast<char16_t>(value));
        } else if (c == u't') {
            emit(u'\t');
        } else if (c == u'r') {
            emit(u'\r');
        } else if (c == u'n') {
            emit(u'\n');
        } else if (c == u'f') {
            emit(u'\f');
        } else {
            emit(c);
        }
    }
    if (high != 0) appendUtf8(out, 0xFFFD);
    return out;
}

// Escapes so that load reads back the same text. With escapeSpace (keys) every space is escaped,
// since a blank ends a key; in values only a leading space is, which load would otherwise skip.
void writeEscaped(std::string& out, const Units& text, bool escapeSpace) {
    static const char* kHex = "0123456789ABCDEF";
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // 62..126 ('>' through '~') holds no separator or comment marker, so only the backslash
        // needs doubling.
        if (c > 61 && c < 127) {
            if (c == u'\\')
                out += "\\\\";
            else
                out += static_cast<char>(c);
            continue;
        }
        switch (c) {
            case u' ':
                if (i == 0 || escapeSpace) out += '\\';
                out += ' ';
                break;
            case u'\t':
                out += "\\t";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\f':
                out += "\\f";
                break;
            // These end a key or start a comment line, so they are escaped in keys and values
            // alike.
            case u'=':
            case u':':
            case u'#':
            case u'!':
                out += '\\';
                out += static_cast<char>(c);
                break;
            default:
                if (c < 0x20 || c > 0x7E) {
                    out += "\\u";
                    out += kHex[(c >> 12) & 0xF];
                    out += kHex[(c >> 8) & 0xF];
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

}  // namespace

// A key ends at the first unescaped '=', ':' or blank; a line with no separator is a key with an
// empty value.
void Properties::load(std::istream& in, const std::string& name) {
    LineReader reader(in, name);
    Units line;
    while (reader.readLine(line)) {
        size_t limit = line.size();
        size_t keyLen = 0;
        size_t valueStart = limit;
        bool hasSep = false;
        bool precedingBackslash = false;
        while (keyLen < limit) {
            char16_t c = line[keyLen];
            if ((c == u'=' || c == u':') && !precedingBackslash) {
                valueStart = keyLen + 1;
                hasSep = true;
                break;
            }
            if (isBlank(c) && !precedingBackslash) {
                valueStart = keyLen + 1;
                break;
            }
            if (c == u'\\')
                precedingBackslash = !precedingBackslash;
            else
                precedingBackslash = false;
            ++keyLen;
        }
        // Skips blanks and at most one '=' or ':' when the key was ended by a blank. Example: "a :
        // b" gives value "b", but "a==b" gives value "=b".
        while (valueStart < limit) {
            char16_t c = line[valueStart];
            if (!isBlank(c)) {
                if (!hasSep && (c == u'=' || c == u':'))
                    hasSep = true;
                else
                    break;
            }
            ++valueStart;
        }
        // prependContext changes the caught object itself and `throw;` rethrows it, so the error
        // keeps its type with "name, line N: " in front.
        try {
            std::string key = convertEscapes(line, 0, keyLen);
            mTable[std::move(key)] = convertEscapes(line, valueStart, limit - valueStart);
        } catch (Error& e) {
            e.prependContext(reader.where());
            throw;
        }
    }
}

// The whole text is built in memory first and written in one call.
void Properties::store(std::ostream& out, const std::optional<std::string>& comment) const {
    std::string text;
    if (comment) {
        // A comment is one line per line of its text, each starting with "#".
        text += '#';
        // Each CR or LF starts a new "#" line, so "a\r\nb" becomes "#a\n#\n#b\n".
        for (char c : *comment) {
            if (c == '\n' || c == '\r')
                text += "\n#";
            else
                text += c;
        }
        text += '\n';
    }
    // A comment line with the current local time; load skips it as a comment.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[64];
    std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Z %Y", &tm);
    text += '#';
    text += date;
    text += '\n';
    for (const auto& [key, value] : mTable) {
        writeEscaped(text, toUnits(key), true);
        text += '=';
        writeEscaped(text, toUnits(value), false);
        text += '\n';
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // The stream state is checked after both the write and the flush, so a failure in either
    // raises IOError.
    if (!out) throw IOError("error writing properties");
}

// A missing key gives nullopt, which is distinct from an empty value.
std::optional<std::string> Properties::getProperty(const std::string& key) const {
    auto it = mTable.find(key);
    if (it == mTable.end()) return std::nullopt;
    return it->second;
}

// A copy of the keys in mTable's iteration order.
std::vector<std::string> Properties::keys() const {
    std::vector<std::string> out;
    out.reserve(mTable.size());
    for (const auto& [k, v] : mTable) out.push_back(k);
    return out;
}

}  // namespace quorvel::util
