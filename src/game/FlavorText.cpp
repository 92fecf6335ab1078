/*
 * Keeps one process-wide property table of per-level journal texts: load fills it from a resource
 * or a stream, the getters read keys such as "level3", save writes the table back out and clear
 * empties it.
 */
#include "game/FlavorText.h"

#include <istream>
#include <ostream>

namespace quorvel::game {

util::Properties& FlavorText::mSettings() {
    // A function-local static, so the table is built on first use.
    static util::Properties table;
    return table;
}

void FlavorText::load(const std::optional<util::ResourceLocation>& location) {
    if (!location) return;
    auto in = location->open();
    load(*in, location->path());
}

void FlavorText::load(std::istream& in, const std::string& name) { mSettings().load(in, name); }

std::optional<std::string> FlavorText::getSettingAsString(const std::string& key) {
    return mSettings().getProperty(key);
}

std::optional<std::string> FlavorText::getTextForLevel(int level) {
    return getSettingAsString(LEVEL + std::to_string(level));
}

void FlavorText::save(std::ostream& out) { mSettings().store(out, std::string("Quorvel Flavor Text")); }

void FlavorText::clear() { mSettings().clear(); }

}  // namespace quorvel::game
