#pragma once
#include <cstdint>
#include <string>

namespace quorvel::logging {

// A named log level; records below a handler's level are dropped.
class Level {
public:
    static const Level OFF;
    static const Level SEVERE;
    static const Level WARNING;
    static const Level INFO;
    static const Level CONFIG;
    static const Level FINE;
    static const Level FINER;
    static const Level FINEST;
    static const Level ALL;

    Level(std::string name, int32_t value) : mName(std::move(name)), mValue(value) {}

    const std::string& getName() const { return mName; }
    int32_t intValue() const { return mValue; }
    std::string toString() const { return mName; }
    int32_t hashCode() const;
    bool operator==(const Level& o) const { return mValue == o.mValue && mName == o.mName; }

    // A level's value as a decimal number, or one of the level names in any case.
    static const Level& parse(const std::string& text);

private:
    std::string mName;
    int32_t mValue;
};

}  // namespace quorvel::logging
