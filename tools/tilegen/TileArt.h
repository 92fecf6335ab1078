#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

#include "ArtKit.h"

namespace quorvel::tools {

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
