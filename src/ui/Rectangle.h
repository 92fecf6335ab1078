#pragma once
#include <cstdint>

namespace quorvel::ui {

// An integer rectangle: top-left corner, width and height.
class Rectangle {
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    constexpr Rectangle() = default;
    constexpr Rectangle(int32_t px, int32_t py, int32_t pw, int32_t ph) : x(px), y(py), w(pw), h(ph) {}

    void set(int32_t px, int32_t py, int32_t pw, int32_t ph) { *this = Rectangle(px, py, pw, ph); }
    // All four edges count as inside. Sums are formed in 64 bits so huge sizes cannot wrap.
    constexpr bool contains(int32_t px, int32_t py) const {
        return x <= px && int64_t(px) <= int64_t(x) + w && y <= py && int64_t(py) <= int64_t(y) + h;
    }
    bool operator==(const Rectangle&) const = default;
};

}  // namespace quorvel::ui
