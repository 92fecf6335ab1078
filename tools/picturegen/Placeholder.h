#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

namespace quorvel::tools {

// How a stand-in picture is drawn: its shape and its fill colour (0xRRGGBB).
struct PlaceholderStyle {
    std::string kind;  // fill, panel, button, pressed, disc, hand, frame
    uint32_t colour = 0xC9A86A;
};

// A tidy stand-in of the right size: the shape filled with the colour, a darker edge, and the
// picture's name written across it where it fits. The caller destroys the surface.
cairo_surface_t* drawPlaceholder(const std::string& name, int width, int height, const PlaceholderStyle& style);

}  // namespace quorvel::tools
