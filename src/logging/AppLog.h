#pragma once
#include "logging/Logger.h"

namespace quorvel::logging {

// The one application logger. It has no handlers until the application adds its file handler,
// so code used by tests and tools logs nowhere.
Logger& appLogger();

}  // namespace quorvel::logging
