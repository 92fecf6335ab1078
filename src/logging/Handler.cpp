/*
 * Handler's constructors and the gate that publish applies: a record passes the level, then the
 * filter, before it is formatted and handed to the subclass's text publish.
 */
#include "logging/Handler.h"

#include "logging/SimpleFormatter.h"

namespace quorvel::logging {

Handler::Handler() : mLevel(&Level::INFO), mFormatter(std::make_shared<SimpleFormatter>()) {}

Handler::Handler(const Level& level, std::shared_ptr<Formatter> formatter)
    : mLevel(&level), mFormatter(std::move(formatter)) {}

bool Handler::isLoggable(const LogRecord& record) const {
    // A record at the handler's own level passes: INFO (800) against a handler at INFO is kept.
    if (record.getLevel().intValue() < mLevel->intValue()) return false;
    if (mFilter && !mFilter->isLoggable(record)) return false;
    return true;
}

void Handler::publish(const LogRecord& record) {
    if (isLoggable(record)) publish(mFormatter->format(record));
}

}  // namespace quorvel::logging
