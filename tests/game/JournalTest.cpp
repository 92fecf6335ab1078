#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "game/FlavorText.h"

using namespace quorvel;

namespace {

// The locale of every level, read from the level table's source.
std::map<int, std::string> levelLocales() {
    std::ifstream table(std::string(QUORVEL_TEST_SOURCE_DIR) + "/content/config/levels.cfg");
    std::map<int, std::string> locales;
    std::string line;
    const std::regex entry("^LevelTileSet_([0-9]+)=([a-z]+)");
    std::smatch m;
    while (std::getline(table, line))
        if (std::regex_search(line, m, entry)) locales[std::stoi(m[1])] = m[2];
    return locales;
}

// No journal entry speaks of another locale's flood (the tiki levels flood with lava, not water,
// and so on), so the page never contradicts what the player then sees and hears.
TEST(JournalTest, EveryEntryFitsItsLocalesFlood) {
    std::ifstream file(std::string(QUORVEL_TEST_SOURCE_DIR) + "/content/config/flavortext.cfg", std::ios::binary);
    ASSERT_TRUE(file);
    game::FlavorText::clear();
    game::FlavorText::load(file);
    const std::map<int, std::string> locales = levelLocales();
    ASSERT_EQ(locales.size(), 50u);
    const std::map<std::string, std::regex> floods = {
        {"jungle", std::regex("\\bwater\\b", std::regex::icase)},
        {"tiki", std::regex("\\blava\\b", std::regex::icase)},
        {"mountains", std::regex("\\b(avalanche|snow)\\b", std::regex::icase)},
        {"temple", std::regex("\\b(ghosts?|spirits?)\\b", std::regex::icase)},
        {"prison", std::regex("\\brats?\\b", std::regex::icase)},
    };
    for (const auto& [level, locale] : locales) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto text = game::FlavorText::getTextForLevel(level);
        ASSERT_TRUE(text.has_value());
        for (const auto& [other, words] : floods) {
            if (other != locale) {
                EXPECT_FALSE(std::regex_search(*text, words)) << other << ": " << *text;
            }
        }
    }
    game::FlavorText::clear();
}

}  // namespace
