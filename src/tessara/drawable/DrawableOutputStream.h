#pragma once
#include <string>

#include "tessara/util/DataOutputStream.h"

namespace quorvel::tessara::drawable {

// Big-endian output for drawable records; a drawable writes itself with write(out).
class DrawableOutputStream : public util::DataOutputStream {
public:
    explicit DrawableOutputStream(std::ostream& out) : util::DataOutputStream(out) {}
    void writeString(const std::string& s) { writeUTF(s); }
};

}  // namespace quorvel::tessara::drawable
