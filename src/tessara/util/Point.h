#pragma once
#include <cstdint>
#include <functional>

namespace quorvel::tessara {

// An integer pair: a position, a size or a transition key (type, mask). The tile engine's type,
// kept with its headless helpers so that the game core (the hero's position) can hold it.
class Point {
public:
    int32_t x = 0;
    int32_t y = 0;

    Point() = default;
    Point(int32_t px, int32_t py) : x(px), y(py) {}
    void setLocation(int32_t px, int32_t py) {
        x = px;
        y = py;
    }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool equals(const Point& o) const { return *this == o; }
    int32_t hashCode() const { return static_cast<int32_t>(37u * static_cast<uint32_t>(x) + static_cast<uint32_t>(y)); }
};

}  // namespace quorvel::tessara

template <>
struct std::hash<quorvel::tessara::Point> {
    size_t operator()(const quorvel::tessara::Point& p) const noexcept { return static_cast<size_t>(p.hashCode()); }
};
