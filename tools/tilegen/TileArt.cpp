#include "TileArt.h"

#include <algorithm>
#include <cmath>

namespace quorvel::tools {

namespace {

cairo_surface_t* newSurface(int w, int h, cairo_t** cr) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    *cr = cairo_create(s);
    return s;
}

cairo_surface_t* finish(cairo_surface_t* s, cairo_t* cr) {
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

void speckle(cairo_t* cr, ArtRandom& rnd, int size, uint32_t colour, int count, double radius) {
    for (int i = 0; i < count; ++i) {
        double x = rnd.next() * size;
        double y = rnd.next() * size;
        setRgb(cr, colour, 0.85 + rnd.next() * 0.3);
        cairo_arc(cr, x, y, radius * (0.5 + rnd.next()), 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The flood's own texture over whatever path is current (the path is kept).
void floodFill(cairo_t* cr, const LocalePalette& p, int size, uint32_t seed) {
    ArtRandom rnd(seed);
    setRgb(cr, p.flood);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    if (p.floodKind == "water" || p.floodKind == "lava") {
        cairo_set_line_width(cr, 1.5);
        for (int i = 0; i < 5; ++i) {
            double y = 4 + i * size / 5.0 + rnd.next() * 3;
            double x = rnd.next() * size * 0.5;
            setRgb(cr, p.floodLight);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 4, y - 2, x + 8, y + 2, x + 12, y);
            cairo_stroke(cr);
        }
    } else if (p.floodKind == "snow") {
        speckle(cr, rnd, size, p.floodLight, 14, 1.6);
    } else if (p.floodKind == "ghost") {
        for (int i = 0; i < 3; ++i) {
            double x = 5 + rnd.next() * (size - 10);
            double y = 6 + rnd.next() * (size - 12);
            setRgb(cr, p.floodLight);
            cairo_arc(cr, x, y, 3.5, M_PI, 2 * M_PI);
            cairo_line_to(cr, x + 3.5, y + 5);
            cairo_line_to(cr, x, y + 3.5);
            cairo_line_to(cr, x - 3.5, y + 5);
            cairo_close_path(cr);
            cairo_fill(cr);
            setRgb(cr, 0x203028);
            cairo_rectangle(cr, x - 2, y - 1, 1, 1.5);
            cairo_rectangle(cr, x + 1, y - 1, 1, 1.5);
            cairo_fill(cr);
        }
    } else {  // rats: small bodies with tails
        for (int i = 0; i < 4; ++i) {
            double x = 4 + rnd.next() * (size - 8);
            double y = 4 + rnd.next() * (size - 8);
            setRgb(cr, p.floodLight);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1.0, 0.6);
            cairo_arc(cr, 0, 0, 3.2, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_fill(cr);
            cairo_set_line_width(cr, 0.8);
            cairo_move_to(cr, x + 3, y);
            cairo_line_to(cr, x + 6, y + 1.5);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

cairo_surface_t* drawFloor(const LocalePalette& p, int size, int variant) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    setRgb(cr, p.floor);
    cairo_paint(cr);
    ArtRandom rnd(uint32_t(variant * 97 + p.name.size() * 13));
    speckle(cr, rnd, size, p.floorAccent, 10 + variant * 3, 1.2);
    if (p.flagstones) {
        // Grout between four slabs, each slab a shade of its own.
        for (int i = 0; i < 4; ++i) {
            setRgb(cr, p.floor, 0.94 + 0.04 * ((i + variant) % 3), 0.55);
            cairo_rectangle(cr, (i % 2) * size / 2.0 + 1, (i / 2) * size / 2.0 + 1, size / 2.0 - 2, size / 2.0 - 2);
            cairo_fill(cr);
        }
        setRgb(cr, p.floorAccent, 0.7);
        cairo_rectangle(cr, size / 2.0 - 0.5, 0, 1, size);
        cairo_rectangle(cr, 0, size / 2.0 - 0.5, size, 1);
        cairo_fill(cr);
    }
    // A faint seam on the top and left edge, so the grid reads without dominating.
    setRgb(cr, p.floor, 0.88);
    cairo_rectangle(cr, 0, 0, size, 1);
    cairo_rectangle(cr, 0, 0, 1, size);
    cairo_fill(cr);
    return finish(s, cr);
}

cairo_surface_t* drawWall(const LocalePalette& p, int size, int direction) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    const double t = std::max(4.0, size / 6.0);
    double x = 0, y = 0, w = size, h = size;
    switch (direction) {
        case 0:
            h = t;
            break;
        case 1:
            x = size - t;
            w = t;
            break;
        case 2:
            y = size - t;
            h = t;
            break;
        default:
            w = t;
            break;
    }
    setRgb(cr, p.wall);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    // A light inner edge facing the floor and a dark outer one.
    setRgb(cr, p.wallLight);
    switch (direction) {
        case 0:
            cairo_rectangle(cr, 0, t - 1, size, 1);
            break;
        case 1:
            cairo_rectangle(cr, size - t, 0, 1, size);
            break;
        case 2:
            cairo_rectangle(cr, 0, size - t, size, 1);
            break;
        default:
            cairo_rectangle(cr, t - 1, 0, 1, size);
            break;
    }
    cairo_fill(cr);
    // Joints every quarter, so long walls read as built.
    setRgb(cr, p.wall, 0.6);
    for (int i = 1; i < 4; ++i) {
        double k = i * size / 4.0;
        if (direction == 0 || direction == 2)
            cairo_rectangle(cr, k, y, 1, h);
        else
            cairo_rectangle(cr, x, k, w, 1);
    }
    cairo_fill(cr);
    return finish(s, cr);
}

cairo_surface_t* drawFlood(const LocalePalette& p, int size, int origin, int degree) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    double f = (degree + 1) / 16.0 * size;
    switch (origin) {
        case 0:
            cairo_rectangle(cr, 0, 0, size, f);
            break;
        case 1:
            cairo_rectangle(cr, size - f, 0, f, size);
            break;
        case 2:
            cairo_rectangle(cr, 0, size - f, size, f);
            break;
        default:
            cairo_rectangle(cr, 0, 0, f, size);
            break;
    }
    floodFill(cr, p, size, uint32_t(origin * 31 + degree));
    cairo_new_path(cr);
    return finish(s, cr);
}

cairo_surface_t* drawFlooded(const LocalePalette& p, int size, int variant) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    cairo_rectangle(cr, 0, 0, size, size);
    floodFill(cr, p, size, uint32_t(1000 + variant * 7));
    cairo_new_path(cr);
    return finish(s, cr);
}

cairo_surface_t* drawFloodedOverlay(const LocalePalette& p, int size, int frame) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    ArtRandom rnd(uint32_t(500 + frame));
    for (int i = 0; i < 3; ++i) {
        double x = 4 + rnd.next() * (size - 8);
        double y = 4 + rnd.next() * (size - 8);
        setRgb(cr, p.floodLight, 1.15);
        cairo_arc(cr, x, y, 1.2 + frame * 0.4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return finish(s, cr);
}

cairo_surface_t* drawExit(int size) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    double c = size / 2.0;
    setRgb(cr, 0x2a1a08);
    cairo_arc(cr, c, c, size * 0.42, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    setRgb(cr, 0xf2c84a);
    cairo_arc(cr, c, c, size * 0.40, 0, 2 * M_PI);
    cairo_stroke(cr);
    return finish(s, cr);
}

cairo_surface_t* drawExitType(int size, int type) {
    static const char* const kCodes[] = {"-",  "A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "B5",
                                         "B6", "C1", "D1", "D2", "D3", "E1", "E2", "E3", "E4"};
    uint32_t colour = 0x808080;
    if (type >= 1 && type <= 4) colour = 0x3a9a3a;
    if (type >= 5 && type <= 10) colour = 0x3a6ac0;
    if (type == 11) colour = 0x8a4ac0;
    if (type >= 12 && type <= 14) colour = 0xe08a20;
    if (type >= 15) colour = 0xc83030;
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    double r = size * 0.28;
    double c = size / 2.0;
    setRgb(cr, colour);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_fill(cr);
    std::string code = (type >= 0 && type < 19) ? kCodes[type] : "?";
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size * 0.30);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, code.c_str(), &ext);
    cairo_move_to(cr, c - ext.width / 2 - ext.x_bearing, c - ext.height / 2 - ext.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, code.c_str());
    return finish(s, cr);
}

cairo_surface_t* drawPath(int size, int direction, bool enter) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    double c = size / 2.0;
    double ex = c, ey = c;
    switch (direction) {
        case 0:
            ey = 0;
            break;
        case 1:
            ex = size;
            break;
        case 2:
            ey = size;
            break;
        default:
            ex = 0;
            break;
    }
    // Dots from the edge to the centre; entering trails are a little lighter than leaving ones.
    for (int i = 0; i < 4; ++i) {
        double k = (i + 0.5) / 4.0;
        double x = ex + (c - ex) * k;
        double y = ey + (c - ey) * k;
        setRgb(cr, enter ? 0xf6e6a8 : 0xe0c070);
        cairo_arc(cr, x, y, size / 14.0, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return finish(s, cr);
}

}  // namespace quorvel::tools
