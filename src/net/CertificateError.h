#pragma once
#include <string>

#include "util/Errors.h"

namespace quorvel::net {

// The server's certificate was refused.
class CertificateError : public Error {
public:
    explicit CertificateError(const std::string& message) : Error("CertificateError", message) {}
};

}  // namespace quorvel::net
