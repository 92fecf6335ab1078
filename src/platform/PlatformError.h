#pragma once
#include "util/Errors.h"

namespace quorvel::platform {

// A failure reported by the platform layer (SDL, the display, a device).
class PlatformError : public Error {
public:
    explicit PlatformError(const std::string& message) : Error("PlatformError", message) {}
};

}  // namespace quorvel::platform
