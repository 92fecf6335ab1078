#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "util/Properties.h"
#include "util/ResourceArchive.h"

namespace quorvel::game {

// The user's options from "settings.cfg". Read-only for the game: each option is looked up
// where it is used, with the fallbacks of the getters below.
class UserSettings {
public:
    static inline const std::string FULLSCREEN = "fullscreen";
    static inline const std::string MASTER_VOLUME = "volume";
    static inline const std::string USE_JOYSTICK = "usejoystick";
    static inline const std::string STENCIL_BITS = "stencilbits";
    static inline const std::string LOG_LEVEL = "loglevel";
    static inline const std::string DIFFICULTY = "difficulty";
    static inline const std::string DISPLAY_FPS = "displayframerate";
    static inline const std::string CHEATER = "letmebendit";

    static inline const std::string DIFFICULTY_NORMAL = "normal";
    static inline const std::string DIFFICULTY_HARDCORE = "hardcore";
    static inline const std::string DIFFICULTY_DEATHWISH = "deathwish";

    static inline const std::string LOG_LEVEL_ALL = "all";
    static inline const std::string LOG_LEVEL_SEVERE = "severe";
    static inline const std::string LOG_LEVEL_WARNING = "warning";
    static inline const std::string LOG_LEVEL_INFO = "info";
    static inline const std::string LOG_LEVEL_CONFIG = "config";
    static inline const std::string LOG_LEVEL_FINE = "fine";
    static inline const std::string LOG_LEVEL_FINER = "finer";
    static inline const std::string LOG_LEVEL_FINEST = "finest";
    static inline const std::string LOG_LEVEL_OFF = "off";

    // No location: nothing happens. Otherwise the opened location is read into the table;
    // an unreadable file or a malformed \u escape throws.
    static void load(const std::optional<util::ResourceLocation>& location);
    // `name` is the file named in read errors.
    static void load(std::istream& in, const std::string& name = "");

    static bool hasSetting(const std::string& key);
    static std::optional<std::string> getSettingAsString(const std::string& key);
    // The decimal value; -1 when absent or not a number.
    static int getSettingAsInt(const std::string& key);
    // True only for "true" in any case.
    static bool getSettingAsBoolean(const std::string& key);

    static void setSettingAsString(const std::string& key, const std::string& value);
    static void setSettingAsInt(const std::string& key, int value);
    static void setSettingAsBoolean(const std::string& key, bool value);
    static void save(std::ostream& out);

    // Empties the table (tests start from no settings).
    static void clear();

private:
    static util::Properties& mSettings();
};

}  // namespace quorvel::game
