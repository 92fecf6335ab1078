/*
 * Turns a typed console line into a command and works out where a level jump should land. `parse`
 * lower-cases A–Z only, splits the line into words and checks the first word against the cheat
 * words; only the level word reads a second word.
 */
#include "app/Console.h"

#include "app/ConsoleSettings.h"
#include "game/UserSettings.h"
#include "logging/AppLog.h"
#include "util/Errors.h"
#include "util/Numbers.h"

namespace quorvel::app {

namespace {

// Checks the six ASCII white-space characters directly, so the locale has no effect.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\x0B' || c == '\f' || c == '\r'; }

}  // namespace

bool Console::isEnabled() {
    const auto value = game::UserSettings::getSettingAsString(kConsoleSetting);
    return value && util::tryParseInt(*value) == 1;
}

std::vector<std::string> Console::split(const std::string& text) {
    // Starts with one empty word, so a leading space leaves words[0] empty and the line matches no
    // command. For example, " bot" gives ["", "bot"].
    std::vector<std::string> words(1);
    for (char c : text) {
        if (isSpace(c)) {
            words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    while (!words.empty() && words.back().empty()) words.pop_back();
    return words;
}

Console::Command Console::parse(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::vector<std::string> words = split(lower);
    if (words.empty()) return {};
    if (words[0] == kCheatLivesWord) return {Command::Kind::AddLives, 0};
    if (words[0] == kCheatBotWord) return {Command::Kind::Bot, 0};
    if (words[0] == kCheatLevelWord) {
        if (words.size() < 2) return {};
        try {
            const int n = util::parseInt(words[1]);
            if (n > kMaxJumpLevel) {
                throw NumberFormatError("level above " + std::to_string(kMaxJumpLevel) + ": " + words[1]);
            }
            // A level of 1 or below gives None without a log line.
            if (n > 1) return {Command::Kind::GotoLevel, n};
        } catch (const NumberFormatError& e) {
            logging::appLogger().warning("Number Format exception trying to parse cheat code: " + describe(e));
        }
        return {};
    }
    logging::appLogger().fine("unknown console command: " + text);
    return {};
}

Console::LevelAndCycle Console::levelBefore(int n, int maxLevels) {
    if (maxLevels <= 0) throw IllegalArgumentError("no levels in the game configuration");
    // The skip moves on by one level, so the game is put on display level n - 1.
    const int before = n - 2;  // zero-based display level before the target
    // Example: n=5, maxLevels=3 gives before=3, so level 1 of cycle 2. Skipping from there reaches
    // level 2 of cycle 2, which is display level 5.
    return {before % maxLevels + 1, before / maxLevels + 1};
}

}  // namespace quorvel::app
