/*
 * Keeps the user's options in one process-wide properties table and reads and writes them through
 * static accessors. The loaders read a file into the table, the getters turn the stored strings
 * into values with fixed fallbacks at every call, and save writes the whole table out.
 */
#include "game/UserSettings.h"

#include <istream>
#include <ostream>

#include "logging/AppLog.h"
#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace quorvel::game {

// A function-local static: built at the first call, so callers in other static initialisers do not
// depend on the order files are initialised in.
util::Properties& UserSettings::mSettings() {
    static util::Properties table;
    return table;
}

void UserSettings::load(const std::optional<util::ResourceLocation>& location) {
    if (!location) return;
    auto in = location->open();
    // The location's path goes along so read errors name the file.
    load(*in, location->path());
}

void UserSettings::load(std::istream& in, const std::string& name) {
    try {
        mSettings().load(in, name);
    } catch (const util::PropertiesTooLargeError& e) {
        // Too large to be the user's settings: played with the defaults, as without a file.
        mSettings().clear();
        logging::appLogger().warning("Settings not loaded, using the defaults: " + describe(e));
    }
}

bool UserSettings::hasSetting(const std::string& key) { return mSettings().containsKey(key); }

std::optional<std::string> UserSettings::getSettingAsString(const std::string& key) {
    return mSettings().getProperty(key);
}

int UserSettings::getSettingAsInt(const std::string& key) {
    auto value = mSettings().getProperty(key);
    if (!value) return -1;
    // A present but non-numeric value such as "loud" also gives -1, so a stored -1 cannot be told
    // apart from a missing one.
    return util::tryParseInt(*value).value_or(-1);
}

bool UserSettings::getSettingAsBoolean(const std::string& key) {
    auto value = mSettings().getProperty(key);
    // "TRUE" gives true, while "1", "yes" or an absent key all give false.
    return value && util::toLowerAscii(*value) == "true";
}

void UserSettings::setSettingAsString(const std::string& key, const std::string& value) {
    mSettings().setProperty(key, value);
}

void UserSettings::setSettingAsInt(const std::string& key, int value) {
    mSettings().setProperty(key, std::to_string(value));
}

void UserSettings::setSettingAsBoolean(const std::string& key, bool value) {
    mSettings().setProperty(key, value ? "true" : "false");
}

void UserSettings::save(std::ostream& out) { mSettings().store(out, std::string("Quorvel User Settings")); }

void UserSettings::clear() { mSettings().clear(); }

}  // namespace quorvel::game
