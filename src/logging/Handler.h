/*
 * The base of log destinations. It holds a level, an optional filter and a formatter. The record
 * overload of publish checks the level and filter and formats the record. The text overload, which
 * each subclass supplies, writes the result. Copying is deleted.
 */
#pragma once
#include <memory>
#include <string>

#include "logging/Formatter.h"
#include "logging/Level.h"
#include "logging/LogRecord.h"

namespace quorvel::logging {

class Handler {
public:
    Handler();
    Handler(const Level& level, std::shared_ptr<Formatter> formatter);
    virtual ~Handler() = default;
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    void setLevel(const Level& level) { mLevel = &level; }
    const Level& getLevel() const { return *mLevel; }
    void setFormatter(std::shared_ptr<Formatter> f) { mFormatter = std::move(f); }
    const std::shared_ptr<Formatter>& getFormatter() const { return mFormatter; }
    void setFilter(std::shared_ptr<Filter> f) { mFilter = std::move(f); }
    const std::shared_ptr<Filter>& getFilter() const { return mFilter; }

    bool isLoggable(const LogRecord& record) const;
    void publish(const LogRecord& record);

    virtual void publish(const std::string& text) = 0;
    virtual void flush() = 0;
    virtual void close() = 0;

private:
    // Only a pointer is kept, so the Level given must outlive the handler; the static Level
    // constants do.
    const Level* mLevel;
    // When null, every record at or above the level passes.
    std::shared_ptr<Filter> mFilter;
    std::shared_ptr<Formatter> mFormatter;
};

}  // namespace quorvel::logging
