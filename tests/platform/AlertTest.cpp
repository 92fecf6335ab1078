#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Alert.h"

using quorvel::platform::Alert;

namespace {

// What the native box was seen to do under X: it is 46 pixels wider than its longest line of
// text, and no character of its font is wider than 16 pixels ('W' and 'm' are).
constexpr int kBoxPadding = 46;
constexpr int kWidestCharacter = 16;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\n' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

size_t characters(const std::string& line) {
    size_t n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}

std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\t') out += c;
    }
    return out;
}

const std::string kFatalStart = "An error was encountered.  Please contact customer support.\n  Error: ";

// The longest the game can show: its fatal alert around an error naming a path as long as the
// system allows (PATH_MAX, 4096 bytes with its end), through a folder name as long as allowed
// (NAME_MAX, 255).
std::string longestFatalMessage() {
    std::string path = "/home/player/" + std::string(255, 'q');
    while (path.size() < 4060) path += "/games";
    path += "/highscores.dat.lock";
    return kFatalStart + "IOError: Could not save the high scores: " + path +
           ": another copy of the game kept it locked for 5000 ms";
}

}  // namespace

TEST(AlertTest, LongestMessagesFitTheScreenWithEveryWordKept) {
    const std::string withoutGlx =
        kFatalStart +
        "IllegalStateError: An error occurred initializing OpenGL.  Error: IllegalStateError: "
        "Unable to initialize OpenGL: GLX is not supported";
    for (int width : {1024, 800}) {
        for (const std::string& message : {withoutGlx, longestFatalMessage()}) {
            SCOPED_TRACE(std::to_string(width) + ": " + message.substr(0, 160));
            const std::string wrapped = Alert::wrap(message, Alert::charactersPerLine(width));
            for (const std::string& line : splitLines(wrapped)) {
                EXPECT_LE(static_cast<int>(characters(line)) * kWidestCharacter + kBoxPadding, width)
                    << line.substr(0, 80);
            }
            // Nothing lost or added, and each word short enough for a line stays whole.
            EXPECT_EQ(withoutBlanks(wrapped), withoutBlanks(message));
            const std::vector<std::string> shown = splitWords(wrapped);
            size_t at = 0;
            for (const std::string& word : splitWords(message)) {
                if (word.size() > 40) continue;
                while (at < shown.size() && shown[at] != word) ++at;
                EXPECT_LT(at, shown.size()) << "the word \"" << word << "\" is not shown whole, in its place";
            }
            // The error's own line still starts with its indentation.
            EXPECT_NE(wrapped.find("\n  Error: "), std::string::npos);
        }
    }
}

TEST(AlertTest, AnUnknownScreenWidthIsTakenAsTheNarrowestScreen) {
    EXPECT_EQ(Alert::charactersPerLine(0), Alert::charactersPerLine(800));
    EXPECT_EQ(Alert::charactersPerLine(-1), Alert::charactersPerLine(800));
    EXPECT_GT(Alert::charactersPerLine(1024), Alert::charactersPerLine(800));
    EXPECT_GE(Alert::charactersPerLine(800), 40);
}

TEST(AlertTest, WrapsAtBlanksKeepingLineBreaksAndIndentation) {
    struct Case {
        const char* text;
        const char* wrapped;
    };
    const Case cases[] = {
        {"", ""},
        {"just right", "just right"},
        {"one two three four", "one two\nthree four"},
        {"one\ntwo three four", "one\ntwo three\nfour"},
        {"  indented words", "  indented\nwords"},
        {"a  b  c d e", "a  b  c d\ne"},
        // A tab is the spaces up to the next multiple of 8 characters.
        {"tab\tis a blank", "tab     is\na blank"},
        {"a\tb", "a       b"},
        {"blanks at the end   ", "blanks at\nthe end"},
        {"line\n\nafter an empty one", "line\n\nafter an\nempty one"},
        // Longer than a line: split, after a '/' where one lies in the second half of the line.
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghij\nklmnopqrst\nuvwxyz"},
        {"in /usr/share/games/quorvel/x", "in\n/usr/\nshare/\ngames/\nquorvel/x"},
        {"/a/bcdefghijklmnop", "/a/bcdefgh\nijklmnop"},
        {"x: aaaaaaaaaaaaaaa b", "x:\naaaaaaaaaa\naaaaa b"},
        // A UTF-8 sequence is one character and is never cut.
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9 \u00e9",
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\n\u00e9 \u00e9"},
        {"caf\u00e9 cr\u00e8me br\u00fbl\u00e9e", "caf\u00e9 cr\u00e8me\nbr\u00fbl\u00e9e"},
    };
    for (const Case& c : cases) EXPECT_EQ(Alert::wrap(c.text, 10), c.wrapped) << c.text;
    // Even a line of one character keeps every character.
    EXPECT_EQ(Alert::wrap("ab c", 1), "a\nb\nc");
    EXPECT_EQ(Alert::wrap("ab c", 0), "a\nb\nc");
}

TEST(AlertTest, ALinesIndentationStaysWhenItsFirstWordDoesNotFitBesideIt) {
    struct Case {
        const char* text;
        const char* wrapped;
    };
    const Case cases[] = {
        // The first word is split to fill the indented line, after a '/' where there is one.
        {"  abcdefghi", "  abcdefgh\ni"},
        {"  abcdefghi jk", "  abcdefgh\ni jk"},
        {"    /usr/share/x", "    /usr/\nshare/x"},
        {"one\n   abcdefghijklmn", "one\n   abcdefg\nhijklmn"},
        // A tab indents as far as the next tab stop.
        {"\tab cd", "        ab\ncd"},
        {" \tab", "        ab"},
        // An indentation as wide as a line keeps room for one character of the word.
        {"            ab", "         a\nb"},
        // A line of blanks alone shows nothing.
        {"x\n    \ny", "x\n\ny"},
    };
    for (const Case& c : cases) EXPECT_EQ(Alert::wrap(c.text, 10), c.wrapped) << c.text;
}
