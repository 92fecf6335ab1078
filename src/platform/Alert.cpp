#include "platform/Alert.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace quorvel::platform {

namespace {
bool& customized() {
    static bool c = false;
    return c;
}
Alert::Handler& current() {
    static Alert::Handler h = [](const std::string& title, const std::string& text) {
        std::cerr << title << ": " << text << std::endl;
    };
    return h;
}
}  // namespace

void Alert::show(const std::string& title, const std::string& text) {
    if (current()) current()(title, text);
}

Alert::Handler Alert::setHandler(Handler handler) {
    Handler old = std::move(current());
    current() = std::move(handler);
    customized() = true;
    return old;
}

void Alert::setNativeHandler(Handler handler) {
    if (!customized()) current() = std::move(handler);
}

namespace {

// The box writes in a 12-point font: 17 pixels to the em from an X server's 100-dpi fonts, 12 from
// its 75-dpi ones. No character of it is wider than the em (the widest, 'W' and 'm', take 16 of
// 17), so counting every character as 17 pixels keeps a line of any text inside its measure.
constexpr int kCharacterWidth = 17;
// The box is 46 pixels wider than its text; the rest is room for a window manager's frame.
constexpr int kBoxMargins = 64;
// The narrowest screen the game runs on, which an unknown width is taken to be.
constexpr int kNarrowestScreen = 800;

// The box draws a tab as nothing: it is shown as the spaces up to the next of these stops.
constexpr size_t kTabStop = 8;

// The start of each character of a UTF-8 text, and its end as the last entry.
std::vector<size_t> characterStarts(const std::string& text, size_t from, size_t to) {
    std::vector<size_t> starts;
    for (size_t i = from; i < to; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    starts.push_back(to);
    return starts;
}

// text[begin, end) with each tab replaced by spaces up to the next tab stop.
std::string withTabsExpanded(const std::string& text, size_t begin, size_t end) {
    std::string out;
    size_t column = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] == '\t') {
            const size_t spaces = kTabStop - column % kTabStop;
            out.append(spaces, ' ');
            column += spaces;
        } else {
            out += text[i];
            column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        }
    }
    return out;
}

// One line of the text (without its line break and with its tabs expanded), broken at blanks
// into lines of at most perLine characters, appended to out.
void wrapLine(const std::string& text, size_t perLine, std::string& out) {
    const size_t end = text.size();
    size_t i = 0;
    while (i < end && text[i] == ' ') ++i;
    if (i == end) return;  // no word: nothing to show
    // The indentation stays in front of the line's first word, leaving room for a character of it.
    std::string line(std::min(i, perLine - 1), ' ');
    size_t lineCharacters = line.size();
    bool hasWord = false;
    auto flush = [&]() {
        out += line;
        out += '\n';
        line.clear();
        lineCharacters = 0;
        hasWord = false;
    };
    std::string gap;
    while (i < end) {
        size_t wordEnd = i;
        while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
        const std::vector<size_t> starts = characterStarts(text, i, wordEnd);
        const size_t wordCharacters = starts.size() - 1;
        const size_t gapCharacters = hasWord ? gap.size() : 0;
        if (lineCharacters + gapCharacters + wordCharacters <= perLine) {
            if (hasWord) line += gap;
            line += text.substr(i, wordEnd - i);
            lineCharacters += gapCharacters + wordCharacters;
        } else {
            // A word that does not fit beside the words before it starts a line of its own; one
            // that does not fit there either (or beside the indentation) is split, after the last
            // '/' of a piece where that keeps the piece at least half the room long.
            if (hasWord) flush();
            size_t first = 0;
            while (wordCharacters - first > perLine - lineCharacters) {
                const size_t room = perLine - lineCharacters;
                const size_t shortest = std::max<size_t>(1, room / 2);
                size_t cut = first + room;
                for (size_t k = first + room; k >= first + shortest; --k) {
                    if (text[starts[k] - 1] == '/') {
                        cut = k;
                        break;
                    }
                }
                line += text.substr(starts[first], starts[cut] - starts[first]);
                flush();
                first = cut;
            }
            line += text.substr(starts[first], wordEnd - starts[first]);
            lineCharacters += wordCharacters - first;
        }
        hasWord = true;
        size_t next = wordEnd;
        while (next < end && text[next] == ' ') ++next;
        gap = text.substr(wordEnd, next - wordEnd);
        i = next;
    }
    out += line;
}

}  // namespace

int Alert::charactersPerLine(int screenWidth) {
    if (screenWidth <= 0) screenWidth = kNarrowestScreen;
    return std::max(1, (screenWidth - kBoxMargins) / kCharacterWidth);
}

std::string Alert::wrap(const std::string& text, int perLine) {
    const size_t limit = static_cast<size_t>(std::max(1, perLine));
    std::string out;
    size_t begin = 0;
    while (true) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        if (begin > 0) out += '\n';
        wrapLine(withTabsExpanded(text, begin, end), limit, out);
        if (end == text.size()) break;
        begin = end + 1;
    }
    return out;
}

}  // namespace quorvel::platform
