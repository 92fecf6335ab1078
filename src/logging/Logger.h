/*
 * Declares the logger the game writes through: a list of shared handlers plus a family of
 * overloads that build a record and send it to them. log takes a level and a message, with
 * optional parameters or an exception. logp also takes the source class and method. The level
 * shortcuts and the entering, exiting and throwing helpers all call these two.
 */
#pragma once
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logging/Handler.h"
#include "logging/Level.h"
#include "logging/LogRecord.h"

namespace quorvel::logging {

// Hands every record to its handlers; the logger itself has no level.
class Logger {
public:
    using Params = std::vector<std::string>;

    Logger() = default;
    // Copying is disabled, so callers hold a reference to one logger, as Maze does through its
    // static kLog.
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // The handler is shared, and the logger keeps it alive while it is in the list. Adding the
    // same handler twice makes it publish each record twice.
    void addHandler(std::shared_ptr<Handler> handler);
    void removeHandler(const std::shared_ptr<Handler>& handler);
    const std::vector<std::shared_ptr<Handler>>& getHandlers() const { return mHandlers; }
    // Sets the level on each handler registered now; handlers added later keep their own level.
    void setLevel(const Level& level);

    // Publishes an already built record as it stands, with its own timestamp.
    void log(const LogRecord& record);
    void log(const Level& level, const std::string& message);
    void log(const Level& level, const std::string& message, const std::string& parameter);
    void log(const Level& level, const std::string& message, const Params& parameters);
    void log(const Level& level, const std::string& message, std::exception_ptr thrown);
    void logp(const Level& level, const std::string& cls, const std::string& method, const std::string& message);
    void logp(const Level& level, const std::string& cls, const std::string& method, const std::string& message,
              const std::string& parameter);
    void logp(const Level& level, const std::string& cls, const std::string& method, const std::string& message,
              const Params& parameters);
    void logp(const Level& level, const std::string& cls, const std::string& method, const std::string& message,
              std::exception_ptr thrown);

    void severe(const std::string& m) { log(Level::SEVERE, m); }
    void warning(const std::string& m) { log(Level::WARNING, m); }
    void info(const std::string& m) { log(Level::INFO, m); }
    void config(const std::string& m) { log(Level::CONFIG, m); }
    void fine(const std::string& m) { log(Level::FINE, m); }
    // There is no shortcut for FINER; trace records go through entering, exiting and throwing.
    void finest(const std::string& m) { log(Level::FINEST, m); }

    void entering(const std::string& cls, const std::string& method);
    void entering(const std::string& cls, const std::string& method, const std::string& parameter);
    void entering(const std::string& cls, const std::string& method, const Params& parameters);
    void exiting(const std::string& cls, const std::string& method);
    void exiting(const std::string& cls, const std::string& method, const std::string& result);
    void throwing(const std::string& cls, const std::string& method, std::exception_ptr thrown);

    // Whether any handler would take a record of this level (saves building trace texts).
    bool isLoggable(const Level& level) const;

private:
    LogRecord makeRecord(const Level& level, const std::string& message) const;
    // The order of this list is the order in which handlers publish.
    std::vector<std::shared_ptr<Handler>> mHandlers;
};

}  // namespace quorvel::logging
