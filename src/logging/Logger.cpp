/*
 * Builds LogRecords from a level and a message, with an optional source, parameters or exception,
 * and hands each record to every registered handler in the order the handlers were added. The
 * logger keeps no level of its own. setLevel pushes a level down to each handler, and isLoggable
 * asks whether any handler's threshold admits a level. Most overloads return before building a
 * record when no handler is registered. The entering, exiting and throwing helpers log at FINER
 * with fixed texts such as "ENTRY {0}".
 */
#include "logging/Logger.h"

#include <algorithm>

#include "util/Timer.h"

namespace quorvel::logging {

void Logger::addHandler(std::shared_ptr<Handler> handler) { mHandlers.push_back(std::move(handler)); }

void Logger::removeHandler(const std::shared_ptr<Handler>& handler) {
    // Compares the shared_ptr values, so only the same handler object matches. Only the first
    // match is removed, so a handler added twice stays in the list once.
    auto it = std::find(mHandlers.begin(), mHandlers.end(), handler);
    if (it != mHandlers.end()) mHandlers.erase(it);
}

void Logger::setLevel(const Level& level) {
    for (auto& h : mHandlers) h->setLevel(level);
}

// Levels compare by intValue: a level passes a handler when its value is at least the handler's.
// With no handlers this returns false.
bool Logger::isLoggable(const Level& level) const {
    return std::any_of(mHandlers.begin(), mHandlers.end(),
                       [&](const auto& h) { return level.intValue() >= h->getLevel().intValue(); });
}

void Logger::log(const LogRecord& record) {
    // No level check happens here; the record goes to every handler as it is.
    for (auto& h : mHandlers) h->publish(record);
}

// The timestamp is taken when the record is built, not when a handler publishes it.
LogRecord Logger::makeRecord(const Level& level, const std::string& message) const {
    LogRecord r(level, message);
    r.setMillis(util::Timer::currentTimeMillis());
    return r;
}

// Unlike the other overloads, this one builds a record even when no handler is registered.
void Logger::log(const Level& level, const std::string& message) { log(makeRecord(level, message)); }

void Logger::log(const Level& level, const std::string& message, const std::string& parameter) {
    log(level, message, Params{parameter});
}

void Logger::log(const Level& level, const std::string& message, const Params& parameters) {
    if (mHandlers.empty()) return;
    LogRecord r = makeRecord(level, message);
    r.setParameters(parameters);
    log(r);
}

void Logger::log(const Level& level, const std::string& message, std::exception_ptr thrown) {
    if (mHandlers.empty()) return;
    LogRecord r = makeRecord(level, message);
    r.setThrown(std::move(thrown));
    log(r);
}

void Logger::logp(const Level& level, const std::string& cls, const std::string& method, const std::string& message) {
    if (mHandlers.empty()) return;
    LogRecord r = makeRecord(level, message);
    r.setSourceClassName(cls);
    r.setSourceMethodName(method);
    log(r);
}

void Logger::logp(const Level& level, const std::string& cls, const std::string& method, const std::string& message,
                  const std::string& parameter) {
    logp(level, cls, method, message, Params{parameter});
}

void Logger::logp(const Level& level, const std::string& cls, const std::string& method, const std::string& message,
                  const Params& parameters) {
    if (mHandlers.empty()) return;
    LogRecord r = makeRecord(level, message);
    r.setSourceClassName(cls);
    r.setSourceMethodName(method);
    r.setParameters(parameters);
    log(r);
}

void Logger::logp(const Level& level, const std::string& cls, const std::string& method, const std::string& message,
                  std::exception_ptr thrown) {
    if (mHandlers.empty()) return;
    LogRecord r = makeRecord(level, message);
    r.setSourceClassName(cls);
    r.setSourceMethodName(method);
    r.setThrown(std::move(thrown));
    log(r);
}

void Logger::entering(const std::string& cls, const std::string& method) { logp(Level::FINER, cls, method, "ENTRY"); }

void Logger::entering(const std::string& cls, const std::string& method, const std::string& parameter) {
    logp(Level::FINER, cls, method, "ENTRY {0}", parameter);
}

void Logger::entering(const std::string& cls, const std::string& method, const Params& parameters) {
    std::string msg = "ENTRY";
    // Appends one placeholder per parameter: three parameters give "ENTRY {0} {1} {2}", and an
    // empty list gives plain "ENTRY".
    for (size_t i = 0; i < parameters.size(); ++i) msg += " {" + std::to_string(i) + "}";
    logp(Level::FINER, cls, method, msg, parameters);
}

void Logger::exiting(const std::string& cls, const std::string& method) { logp(Level::FINER, cls, method, "RETURN"); }

void Logger::exiting(const std::string& cls, const std::string& method, const std::string& result) {
    logp(Level::FINER, cls, method, "RETURN {0}", result);
}

void Logger::throwing(const std::string& cls, const std::string& method, std::exception_ptr thrown) {
    logp(Level::FINER, cls, method, "THROW", std::move(thrown));
}

}  // namespace quorvel::logging
