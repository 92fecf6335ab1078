#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

namespace quorvel::tools {

// How a picture is drawn: its shape, its fill colour (0xRRGGBB) and the words it carries.
struct PlaceholderStyle {
    std::string kind;  // fill, panel, button, pressed, disc, clock, hand, frame, picture, popup
    uint32_t colour = 0xC9A86A;
    // Lines separated by '\n'. Centred on most kinds; a popup puts its first line where a popup's
    // title stands and the rest where its text stands, left of the buttons. Empty: no words (the
    // screens draw their own labels over boxes and backgrounds).
    std::string caption;
};

// A tidy picture of the right size: the shape filled with the colour, a darker edge, and the
// caption written on it. The caller destroys the surface.
cairo_surface_t* drawPlaceholder(const std::string& name, int width, int height, const PlaceholderStyle& style);

}  // namespace quorvel::tools
