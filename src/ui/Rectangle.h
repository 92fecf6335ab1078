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
    // Whether all of `o` lies inside.
    constexpr bool contains(const Rectangle& o) const {
        return x <= o.x && y <= o.y && int64_t(o.x) + o.w <= int64_t(x) + w && int64_t(o.y) + o.h <= int64_t(y) + h;
    }
    // The part both hold; empty (0 x 0) where they share no pixel.
    constexpr Rectangle intersect(const Rectangle& o) const {
        const int64_t l = x > o.x ? x : o.x, t = y > o.y ? y : o.y;
        const int64_t r = int64_t(x) + w < int64_t(o.x) + o.w ? int64_t(x) + w : int64_t(o.x) + o.w;
        const int64_t b = int64_t(y) + h < int64_t(o.y) + o.h ? int64_t(y) + h : int64_t(o.y) + o.h;
        if (r <= l || b <= t) return Rectangle();
        return Rectangle(int32_t(l), int32_t(t), int32_t(r - l), int32_t(b - t));
    }
    bool isEmpty() const { return w <= 0 || h <= 0; }
    bool operator==(const Rectangle&) const = default;
};

}  // namespace quorvel::ui
