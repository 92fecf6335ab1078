#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

namespace quorvel::tools {

// How a picture is drawn: its kind, its main colour (0xRRGGBB) and the words it carries.
struct PictureStyle {
    std::string kind;  // fill, panel, button, pressed, disc, clock, hand, frame, picture, popup
    uint32_t colour = 0xC9A86A;
    // Lines separated by '\n'. Centred on most kinds; a popup puts its first line where a popup's
    // title stands and the rest where its text stands, left of the buttons. Empty: no words (the
    // screens draw their own labels over boxes and backgrounds).
    std::string caption;
};

// The finished picture of that name and size: a painted scene where one exists for the name (the
// illustrations, the splash), otherwise the kind drawn in the colour with its words. The caller
// destroys the surface.
cairo_surface_t* drawPicture(const std::string& name, int width, int height, const PictureStyle& style);

}  // namespace quorvel::tools
