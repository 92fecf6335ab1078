/*
 * A function-local static gives the one logger, built on first use.
 */
#include "logging/AppLog.h"

namespace quorvel::logging {

Logger& appLogger() {
    static Logger logger;
    return logger;
}

}  // namespace quorvel::logging
