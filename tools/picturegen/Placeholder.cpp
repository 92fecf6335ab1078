/*
 * Draws the plain fallback picture for a name. drawPlaceholder makes an ARGB32 surface of the
 * asked size, chooses a drawing by style.kind and hands the surface to the caller. disc, clock,
 * hand and frame each have their own shape; every other kind, an unknown one included, becomes a
 * gradient box with a darker edge. That box's corners, margin and shade depend on whether it is
 * fill, button, pressed, picture or popup. Captions go through label, which shrinks centred lines
 * until they fit, or popupText with fixed title and text positions; both choose light or dark ink
 * from the colour's luminance.
 */
#include "Placeholder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::tools {

namespace {

// Each 0xRRGGBB channel is turned into 0..1, multiplied by scale and capped at 1. 0xC9 at scale
// 0.55 gives 201 / 255 * 0.55 ≈ 0.43.
void setColour(cairo_t* cr, uint32_t rgb, double scale, double alpha = 1.0) {
    auto ch = [&](int shift) { return std::min(1.0, double((rgb >> shift) & 0xFF) / 255.0 * scale); };
    cairo_set_source_rgba(cr, ch(16), ch(8), ch(0), alpha);
}

// The radius is held to half the shorter side so opposite arcs never cross. new_sub_path lets a
// second rectangle join the same path, which the frame's even-odd fill relies on.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Always returns at least one string: an empty text gives one empty line, and "a\n" gives "a" and
// "".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) return out;
        start = nl + 1;
    }
}

void textColour(cairo_t* cr, uint32_t colour) {
    // Light text on dark fills, dark text on light ones.
    double lum = 0.3 * ((colour >> 16) & 0xFF) + 0.59 * ((colour >> 8) & 0xFF) + 0.11 * (colour & 0xFF);
    if (lum > 140)
        cairo_set_source_rgb(cr, 0.50, 0.11, 0.02);
    else
        cairo_set_source_rgb(cr, 1.0, 0.96, 0.86);
}

// The caption centred in (x, y, width, height), as large as fits, up to 26 pixels.
void label(cairo_t* cr, const std::string& caption, double x0, double y0, double width, double height,
           uint32_t colour) {
    // An empty caption draws nothing, so lines() is never asked to split it.
    if (caption.empty()) return;
    const std::vector<std::string> text = lines(caption);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // The start size gives all the lines half the box's height between them, capped at 26. A
    // 40-pixel box with two lines starts at 10.
    double size = std::min(26.0, height * 0.5 / double(text.size()));
    // The size drops one point at a time until the widest line fits the box less a 12-pixel
    // margin. It stops at 6 even if the text still overflows.
    for (;; size -= 1.0) {
        cairo_set_font_size(cr, size);
        double widest = 0;
        for (const std::string& l : text) {
            cairo_text_extents_t ext;
            cairo_text_extents(cr, l.c_str(), &ext);
            widest = std::max(widest, ext.x_advance);
        }
        if (widest <= width - 12 || size <= 6) break;
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double lineHeight = fe.ascent + fe.descent;
    // The whole block of lines is centred vertically, and the first baseline sits one ascent below
    // the block's top.
    double y = y0 + (height - lineHeight * double(text.size())) / 2 + fe.ascent;
    textColour(cr, colour);
    for (const std::string& l : text) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, l.c_str(), &ext);
        // Each line is centred on its own advance width, so lines of different lengths stay
        // centred.
        cairo_move_to(cr, x0 + (width - ext.x_advance) / 2, y);
        cairo_show_text(cr, l.c_str());
        y += lineHeight;
    }
}

// A popup's words: the first line at the title's place, the others at the text's place, both
// left-aligned in the column left of the buttons.
void popupText(cairo_t* cr, const std::string& caption, uint32_t colour) {
    if (caption.empty()) return;
    const std::vector<std::string> text = lines(caption);
    textColour(cr, colour);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 24);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Coordinates are fixed surface pixels: the title baseline is one ascent below y = 21 and the
    // body starts below y = 61. Both are at x = 22, whatever the picture's size. text[0] always
    // exists because the caption is not empty.
    cairo_move_to(cr, 22, 21 + fe.ascent);
    cairo_show_text(cr, text[0].c_str());
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 16);
    cairo_font_extents(cr, &fe);
    double y = 61 + fe.ascent;
    for (size_t i = 1; i < text.size(); ++i) {
        cairo_move_to(cr, 22, y);
        cairo_show_text(cr, text[i].c_str());
        // Body lines are spaced by the 16-point font's height plus 2 pixels.
        y += fe.ascent + fe.descent + 2;
    }
}

}  // namespace

cairo_surface_t* drawPlaceholder(const std::string& name, int width, int height, const PlaceholderStyle& style) {
    // Zero or negative sizes throw before any surface exists, so nothing is left to destroy.
    if (width <= 0 || height <= 0) throw std::runtime_error("picture " + name + " has no size");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    const double w = width;
    const double h = height;
    // The edge unit is one fortieth of the shorter side and never below 1 pixel. A 200 x 120
    // picture gets 3, and every border, corner and margin below is measured in it.
    const double edge = std::max(1.0, std::min(w, h) / 40.0);
    const std::string& k = style.kind;
    if (k == "disc") {
        // An opaque disc with a soft rim that falls below the alpha test.
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
        // The colour stays fully opaque to 85 % of the radius and fades to transparent at the rim.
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
    } else if (k == "clock") {
        // A dial with ten marks, one per second of the ten that the hand's full turn stands for,
        // and a hub where the hand turns.
        const double r = std::min(w, h) / 2;
        setColour(cr, style.colour, 1.0);
        // The face is inset by one pixel so the dial stays inside the surface.
        cairo_arc(cr, w / 2, h / 2, r - 1, 0, 2 * M_PI);
        cairo_fill(cr);
        setColour(cr, 0x6b2f18, 1.0);
        // The rim is a tenth of the radius wide, centred a twentieth in, so its outer side reaches
        // the face's edge.
        cairo_set_line_width(cr, r / 10);
        cairo_arc(cr, w / 2, h / 2, r - 1 - r / 20, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_set_line_width(cr, r / 16);
        // Angles are measured from straight up and run clockwise (x uses sin, y uses minus cos),
        // so mark 0 is at the top and the others follow 36 degrees apart. Each mark runs from 0.62
        // to 0.8 of the radius.
        for (int i = 0; i < 10; ++i) {
            const double a = i * 2 * M_PI / 10;
            cairo_move_to(cr, w / 2 + std::sin(a) * r * 0.62, h / 2 - std::cos(a) * r * 0.62);
            cairo_line_to(cr, w / 2 + std::sin(a) * r * 0.8, h / 2 - std::cos(a) * r * 0.8);
        }
        // All ten marks are gathered into one path and stroked together.
        cairo_stroke(cr);
        cairo_arc(cr, w / 2, h / 2, r / 12, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (k == "hand") {
        // A pointer standing upright, its tip at the top.
        setColour(cr, style.colour, 1.0);
        // A five-sided arrow: the tip at the top centre, shoulders a quarter of the way down at
        // both sides, and a base half the width.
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
        // The outer and inner rounded rectangles form one path. The even-odd rule leaves the inner
        // one unfilled, giving a border eight edges wide: 24 pixels when the edge is 3.
        roundedRect(cr, 0, 0, w, h, edge * 4);
        roundedRect(cr, edge * 8, edge * 8, w - edge * 16, h - edge * 16, edge * 2);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        // A thin darker line traces the outside, inset half its width so the stroke is not cut by
        // the surface.
        setColour(cr, style.colour, 0.6);
        cairo_set_line_width(cr, edge);
        roundedRect(cr, edge / 2, edge / 2, w - edge, h - edge, edge * 4);
        cairo_stroke(cr);
        // The frame's caption is centred in the top border band, which is eight edges high.
        label(cr, style.caption, 0, 0, w, edge * 8, style.colour);
    } else {
        const bool button = k == "button" || k == "pressed";
        const bool popup = k == "popup";
        // An illustration leaves a clear margin as wide as the frame drawn under it at the same
        // place, so the frame shows around it.
        const double m = k == "picture" ? edge * 7 : 0.0;
        const double pw = w - 2 * m;
        const double ph = h - 2 * m;
        // The translation lets the rest of the box be drawn from (0, 0) at size pw x ph, whatever
        // the margin.
        cairo_translate(cr, m, m);
        // A background covers every pixel: no rounded corners that the alpha test would cut away.
        const double corner = k == "fill" ? 0.0 : button ? std::min(pw, ph) / 4 : edge * 3;
        // pressed is the button drawn at three quarters of the brightness, fill and edge alike.
        const double scale = k == "pressed" ? 0.75 : 1.0;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, ph);
        auto stop = [&](double at, double shade) {
            auto ch = [&](int shift) {
                return std::min(1.0, double((style.colour >> shift) & 0xFF) / 255.0 * scale * shade);
            };
            cairo_pattern_add_color_stop_rgb(p, at, ch(16), ch(8), ch(0));
        };
        // The gradient runs from 1.12 of the colour at the top to 0.88 at the bottom, each channel
        // capped at 1. That way light colours still darken toward the bottom even when the top is
        // clamped.
        stop(0.0, 1.12);
        stop(1.0, 0.88);
        cairo_set_source(cr, p);
        if (corner > 0)
            roundedRect(cr, 0, 0, pw, ph, corner);
        else
            cairo_rectangle(cr, 0, 0, pw, ph);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // The edge line uses 0.55 of the colour, dimmed again for pressed.
        setColour(cr, style.colour, 0.55 * scale);
        cairo_set_line_width(cr, std::max(1.0, edge));
        cairo_new_path(cr);
        // The outline is inset by half its width so the whole stroke stays inside the box.
        double e = std::max(1.0, edge) / 2;
        if (corner > 0)
            roundedRect(cr, e, e, pw - 2 * e, ph - 2 * e, corner);
        else
            cairo_rectangle(cr, e, e, pw - 2 * e, ph - 2 * e);
        cairo_stroke(cr);
        // Only popups use the fixed title and text layout; every other kind centres its caption in
        // the box.
        if (popup)
            popupText(cr, style.caption, style.colour);
        else
            label(cr, style.caption, 0, 0, pw, ph, style.colour);
    }
    // The context is released first, and the flush then makes its drawing final in the surface's
    // data before the caller reads it.
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

}  // namespace quorvel::tools
