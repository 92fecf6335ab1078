#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "util/Properties.h"
#include "util/ResourceArchive.h"

namespace quorvel::game {

// The journal entries shown while a level loads, one per level within a cycle ("level1" ...).
class FlavorText {
public:
    static inline const std::string LEVEL = "level";

    // No location: nothing happens (no journal texts).
    static void load(const std::optional<util::ResourceLocation>& location);
    // `name` is the file named in read errors.
    static void load(std::istream& in, const std::string& name = "");

    static std::optional<std::string> getSettingAsString(const std::string& key);
    // The entry "level" + level; none when the file has no such entry.
    static std::optional<std::string> getTextForLevel(int level);
    static void save(std::ostream& out);

    // Empties the table (tests start from no texts).
    static void clear();

private:
    static util::Properties& mSettings();
};

}  // namespace quorvel::game
