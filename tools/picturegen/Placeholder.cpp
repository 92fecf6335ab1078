#include "Placeholder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quorvel::tools {

namespace {

void setColour(cairo_t* cr, uint32_t rgb, double scale, double alpha = 1.0) {
    auto ch = [&](int shift) { return std::min(1.0, double((rgb >> shift) & 0xFF) / 255.0 * scale); };
    cairo_set_source_rgba(cr, ch(16), ch(8), ch(0), alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void label(cairo_t* cr, const std::string& name, int width, int height, uint32_t colour) {
    if (width < 24 || height < 10) return;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double size = std::min(22.0, height * 0.45);
    cairo_text_extents_t ext;
    for (;; size -= 1.0) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, name.c_str(), &ext);
        if (ext.width <= width - 8 || size <= 6) break;
    }
    if (ext.width > width - 4) return;
    double x = (width - ext.width) / 2 - ext.x_bearing;
    double y = (height - ext.height) / 2 - ext.y_bearing;
    // Light text on dark fills, dark text on light ones.
    double lum = 0.3 * ((colour >> 16) & 0xFF) + 0.59 * ((colour >> 8) & 0xFF) + 0.11 * (colour & 0xFF);
    cairo_move_to(cr, x, y);
    if (lum > 140)
        cairo_set_source_rgb(cr, 0.30, 0.12, 0.03);
    else
        cairo_set_source_rgb(cr, 1.0, 0.96, 0.86);
    cairo_show_text(cr, name.c_str());
}

}  // namespace

cairo_surface_t* drawPlaceholder(const std::string& name, int width, int height, const PlaceholderStyle& style) {
    if (width <= 0 || height <= 0) throw std::runtime_error("picture " + name + " has no size");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    const double w = width;
    const double h = height;
    const double edge = std::max(1.0, std::min(w, h) / 40.0);
    const std::string& k = style.kind;
    if (k == "disc") {
        // An opaque disc with a soft rim that falls below the alpha test.
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
        cairo_pattern_add_color_stop_rgba(p, 0.0, ((style.colour >> 16) & 0xFF) / 255.0,
                                          ((style.colour >> 8) & 0xFF) / 255.0, (style.colour & 0xFF) / 255.0, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 0.85, ((style.colour >> 16) & 0xFF) / 255.0,
                                          ((style.colour >> 8) & 0xFF) / 255.0, (style.colour & 0xFF) / 255.0, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 1.0, ((style.colour >> 16) & 0xFF) / 255.0,
                                          ((style.colour >> 8) & 0xFF) / 255.0, (style.colour & 0xFF) / 255.0, 0.0);
        cairo_set_source(cr, p);
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else if (k == "hand") {
        // A pointer standing upright, its tip at the top.
        setColour(cr, style.colour, 1.0);
        cairo_move_to(cr, w / 2, 0);
        cairo_line_to(cr, w, h * 0.25);
        cairo_line_to(cr, w * 0.75, h);
        cairo_line_to(cr, w * 0.25, h);
        cairo_line_to(cr, 0, h * 0.25);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (k == "frame") {
        // A border with a clear middle, for pictures drawn around others.
        setColour(cr, style.colour, 1.0);
        roundedRect(cr, 0, 0, w, h, edge * 4);
        roundedRect(cr, edge * 8, edge * 8, w - edge * 16, h - edge * 16, edge * 2);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        setColour(cr, style.colour, 0.6);
        cairo_set_line_width(cr, edge);
        roundedRect(cr, edge / 2, edge / 2, w - edge, h - edge, edge * 4);
        cairo_stroke(cr);
        label(cr, name, width, int(edge * 8), style.colour);
    } else {
        const bool button = k == "button" || k == "pressed";
        // A background covers every pixel: no rounded corners that the alpha test would cut away.
        const double corner = k == "fill" ? 0.0 : button ? std::min(w, h) / 4 : edge * 3;
        const double scale = k == "pressed" ? 0.75 : 1.0;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        auto stop = [&](double at, double shade) {
            auto ch = [&](int shift) {
                return std::min(1.0, double((style.colour >> shift) & 0xFF) / 255.0 * scale * shade);
            };
            cairo_pattern_add_color_stop_rgb(p, at, ch(16), ch(8), ch(0));
        };
        stop(0.0, 1.12);
        stop(1.0, 0.88);
        cairo_set_source(cr, p);
        if (corner > 0)
            roundedRect(cr, 0, 0, w, h, corner);
        else
            cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        setColour(cr, style.colour, 0.55 * scale);
        cairo_set_line_width(cr, std::max(1.0, edge));
        cairo_new_path(cr);
        double e = std::max(1.0, edge) / 2;
        if (corner > 0)
            roundedRect(cr, e, e, w - 2 * e, h - 2 * e, corner);
        else
            cairo_rectangle(cr, e, e, w - 2 * e, h - 2 * e);
        cairo_stroke(cr);
        label(cr, name, width, height, uint32_t(style.colour));
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

}  // namespace quorvel::tools
