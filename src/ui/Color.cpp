/*
 * Formats a colour for logs by scaling each component to 0..255 and truncating.
 */
#include "ui/Color.h"

namespace quorvel::ui {

std::string Color::toString() const {
    auto c = [](float v) { return std::to_string(int(v * 255.0f)); };
    return "Color[" + c(r) + ", " + c(g) + ", " + c(b) + ", " + c(a) + "]";
}

}  // namespace quorvel::ui
