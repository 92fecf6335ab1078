#include "SpriteArt.h"

#include <cmath>

#include "TileArt.h"

namespace quorvel::tools {

cairo_surface_t* drawHero(int size, const std::string& look, int direction, int frame, int frames) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    const double u = size / 32.0;
    cairo_scale(cr, u, u);
    double lift = 0;      // the whole figure moves up
    double sink = 0;      // rows cut off at the bottom
    double legSwing = 0;  // -1 .. 1
    bool armsUp = false;
    if (look == "idle") lift = (frame % 2 == 1) ? 1 : 0;
    if (look == "run") legSwing = (frame % 2 == 0 ? 1 : -1) * (frame % 4 < 2 ? 1.0 : 0.6);
    if (look == "win") {
        armsUp = true;
        lift = (frame % 2 == 1) ? 3 : 0;
    }
    // The figure goes down behind a fixed water line, gone by the last frame.
    const double waterLine = 29;
    if (look == "sink") sink = 30.0 * (frame + 1) / frames;
    cairo_save(cr);
    if (look == "sink") {
        cairo_rectangle(cr, 0, 0, 32, waterLine);
        cairo_clip(cr);
    }
    cairo_translate(cr, 0, sink - lift);
    // Legs.
    setRgb(cr, 0x4a3a28);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 14, 22);
    cairo_line_to(cr, 14 - 3 * legSwing, 29);
    cairo_move_to(cr, 18, 22);
    cairo_line_to(cr, 18 + 3 * legSwing, 29);
    cairo_stroke(cr);
    // Body: the explorer's red shirt.
    setRgb(cr, 0xc0392b);
    cairo_rectangle(cr, 11, 13, 10, 10);
    cairo_fill(cr);
    // Arms.
    setRgb(cr, 0xf0c8a0);
    cairo_set_line_width(cr, 2.5);
    if (armsUp) {
        cairo_move_to(cr, 11, 14);
        cairo_line_to(cr, 7, 7);
        cairo_move_to(cr, 21, 14);
        cairo_line_to(cr, 25, 7);
    } else {
        cairo_move_to(cr, 11, 14);
        cairo_line_to(cr, 9 + 2 * legSwing, 21);
        cairo_move_to(cr, 21, 14);
        cairo_line_to(cr, 23 - 2 * legSwing, 21);
    }
    cairo_stroke(cr);
    // Head and hat.
    setRgb(cr, 0xf0c8a0);
    cairo_arc(cr, 16, 9, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
    setRgb(cr, 0x8a6a3a);
    cairo_rectangle(cr, 10, 4, 12, 2);
    cairo_rectangle(cr, 12.5, 1.5, 7, 3);
    cairo_fill(cr);
    // The facing: eyes towards the direction, and a yellow arrow on the shirt.
    setRgb(cr, 0x1a1a1a);
    switch (direction) {
        case 0:
            break;  // seen from behind: no eyes
        case 1:
            cairo_rectangle(cr, 18, 8, 1.5, 1.5);
            break;
        case 2:
            cairo_rectangle(cr, 14, 8, 1.5, 1.5);
            cairo_rectangle(cr, 17, 8, 1.5, 1.5);
            break;
        default:
            cairo_rectangle(cr, 12.5, 8, 1.5, 1.5);
            break;
    }
    cairo_fill(cr);
    setRgb(cr, 0xf6d03a);
    cairo_save(cr);
    cairo_translate(cr, 16, 18);
    cairo_rotate(cr, direction * M_PI / 2);
    cairo_move_to(cr, 0, -4);
    cairo_line_to(cr, 3.5, 1.5);
    cairo_line_to(cr, -3.5, 1.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_restore(cr);
    if (look == "sink") {
        // Rings on the water around the sinking hero.
        setRgb(cr, 0x7fc0f0);
        cairo_set_line_width(cr, 1.5);
        cairo_save(cr);
        cairo_translate(cr, 16, waterLine);
        cairo_scale(cr, 1.0, 0.3);
        cairo_arc(cr, 0, 0, 6 + frame * 1.5, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

cairo_surface_t* drawTiki(int size, int frame) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    const double u = size / 64.0;
    cairo_scale(cr, u, u);
    cairo_translate(cr, 32, 34);
    cairo_rotate(cr, (frame % 2 == 0 ? 1 : -1) * 0.08);
    // A carved wooden mask with glowing eyes.
    setRgb(cr, 0x7a4a22);
    cairo_move_to(cr, -18, -26);
    cairo_line_to(cr, 18, -26);
    cairo_line_to(cr, 20, 20);
    cairo_line_to(cr, 0, 28);
    cairo_line_to(cr, -20, 20);
    cairo_close_path(cr);
    cairo_fill(cr);
    setRgb(cr, 0x3a2210);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, -18, -14);
    cairo_line_to(cr, 18, -14);
    cairo_stroke(cr);
    setRgb(cr, frame % 4 < 2 ? 0xffd040 : 0xff8a20);
    cairo_arc(cr, -8, -4, 4.5, 0, 2 * M_PI);
    cairo_arc(cr, 8, -4, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
    setRgb(cr, 0xf0e8d0);
    cairo_rectangle(cr, -10, 10, 20, 6);
    cairo_fill(cr);
    setRgb(cr, 0x3a2210);
    for (int i = -6; i <= 6; i += 4) {
        cairo_rectangle(cr, i, 10, 1.2, 6);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

}  // namespace quorvel::tools
