#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

namespace quorvel::tools {

// The colours of one locale's tiles (0xRRGGBB).
struct LocalePalette {
    std::string name;
    uint32_t floor;
    uint32_t floorAccent;
    uint32_t wall;
    uint32_t wallLight;
    uint32_t flood;
    uint32_t floodLight;
    // How the flood looks: "water", "lava", "snow", "ghost" or "rats".
    std::string floodKind;
    // Floors laid as four flagstones rather than bare ground.
    bool flagstones = false;
};

// A small deterministic generator, so that every build draws the same pictures.
class ArtRandom {
public:
    explicit ArtRandom(uint32_t seed) : mState(seed * 2654435761u + 12345u) {}
    double next() {
        mState = mState * 1664525u + 1013904223u;
        return double(mState >> 8) / double(1u << 24);
    }

private:
    uint32_t mState;
};

void setRgb(cairo_t* cr, uint32_t rgb, double shade = 1.0, double alpha = 1.0);

// Each returns a new ARGB32 surface; the caller destroys it.
cairo_surface_t* drawFloor(const LocalePalette& p, int size, int variant);
cairo_surface_t* drawWall(const LocalePalette& p, int size, int direction);
// Water entering from `origin` (0 north .. 3 west), filled to degree 0..15.
cairo_surface_t* drawFlood(const LocalePalette& p, int size, int origin, int degree);
cairo_surface_t* drawFlooded(const LocalePalette& p, int size, int variant);
cairo_surface_t* drawFloodedOverlay(const LocalePalette& p, int size, int frame);
cairo_surface_t* drawExit(int size);
cairo_surface_t* drawExitType(int size, int type);
cairo_surface_t* drawPath(int size, int direction, bool enter);

}  // namespace quorvel::tools
