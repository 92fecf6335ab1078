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

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The start of each character of a UTF-8 text, and its end as the last entry.
std::vector<size_t> characterStarts(const std::string& text, size_t from, size_t to) {
    std::vector<size_t> starts;
    for (size_t i = from; i < to; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    starts.push_back(to);
    return starts;
}

// One line of the text (without its line break), broken at blanks into lines of at most perLine
// characters, appended to out.
void wrapLine(const std::string& text, size_t begin, size_t end, size_t perLine, std::string& out) {
    std::string line;
    size_t lineCharacters = 0;
    bool started = false;
    auto flush = [&]() {
        if (started) out += '\n';
        out += line;
        line.clear();
        lineCharacters = 0;
        started = true;
    };
    size_t i = begin;
    // The line's leading blanks are its indentation and stay with its first word.
    while (i < end && isBlank(text[i])) ++i;
    std::string gap = text.substr(begin, i - begin);
    while (i < end) {
        size_t wordEnd = i;
        while (wordEnd < end && !isBlank(text[wordEnd])) ++wordEnd;
        const std::vector<size_t> starts = characterStarts(text, i, wordEnd);
        const size_t wordCharacters = starts.size() - 1;
        const size_t gapCharacters = characterStarts(gap, 0, gap.size()).size() - 1;
        if (lineCharacters + gapCharacters + wordCharacters <= perLine) {
            line += gap + text.substr(i, wordEnd - i);
            lineCharacters += gapCharacters + wordCharacters;
        } else if (wordCharacters <= perLine) {
            if (!line.empty()) flush();
            line = text.substr(i, wordEnd - i);
            lineCharacters = wordCharacters;
        } else {
            // Longer than any line: it starts a line of its own and is split, after the last '/'
            // of a piece where that keeps the piece at least half a line long.
            if (!line.empty()) flush();
            const size_t shortest = std::max<size_t>(1, perLine / 2);
            size_t first = 0;
            while (starts.size() - 1 - first > perLine) {
                size_t cut = first + perLine;
                for (size_t k = first + perLine; k >= first + shortest; --k) {
                    if (text[starts[k] - 1] == '/') {
                        cut = k;
                        break;
                    }
                }
                line = text.substr(starts[first], starts[cut] - starts[first]);
                flush();
                first = cut;
            }
            line = text.substr(starts[first], wordEnd - starts[first]);
            lineCharacters = starts.size() - 1 - first;
        }
        size_t next = wordEnd;
        while (next < end && isBlank(text[next])) ++next;
        gap = text.substr(wordEnd, next - wordEnd);
        i = next;
    }
    flush();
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
        wrapLine(text, begin, end, limit, out);
        if (end == text.size()) break;
        begin = end + 1;
    }
    return out;
}

}  // namespace quorvel::platform
