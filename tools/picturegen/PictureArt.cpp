#include "PictureArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ArtKit.h"
#include "Scenes.h"

namespace quorvel::tools {

namespace {

// The illustration frame's border, and how far inside it an illustration starts: the picture
// overlaps the frame's inner lip, so the two meet without a gap.
constexpr double kFrameBorder = 14;
constexpr double kPictureInset = 11;

void paintGradientH(cairo_t* cr, double x0, double x1, uint32_t c0, uint32_t c1) {
    cairo_pattern_t* p = linear(x0, 0, x1, 0, c0, c1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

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

bool isDark(uint32_t colour) {
    return 0.3 * ((colour >> 16) & 0xFF) + 0.59 * ((colour >> 8) & 0xFF) + 0.11 * (colour & 0xFF) <= 140;
}

// The caption centred in (x, y, width, height), as large as fits, up to maxSize pixels: light
// lettering with a dark rim on dark grounds, dark brown lettering with a light shadow on light ones.
void label(cairo_t* cr, const std::string& caption, double x0, double y0, double width, double height, uint32_t colour,
           double maxSize, bool display) {
    if (caption.empty()) return;
    const std::vector<std::string> text = lines(caption);
    cairo_select_font_face(cr, kPictureFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double size = std::min(maxSize, height * 0.62 / double(text.size()));
    for (;; size -= 1.0) {
        cairo_set_font_size(cr, size);
        double widest = 0;
        for (const std::string& l : text) {
            cairo_text_extents_t ext;
            cairo_text_extents(cr, l.c_str(), &ext);
            widest = std::max(widest, ext.x_advance);
        }
        if (widest <= width - 20 || size <= 6) break;
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double lineHeight = fe.ascent + fe.descent;
    double y = y0 + (height - lineHeight * double(text.size())) / 2 + fe.ascent;
    const bool dark = isDark(colour);
    for (const std::string& l : text) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, l.c_str(), &ext);
        if (display && dark) {
            outlinedText(cr, l, x0 + width / 2, y, size, 0xf8d878, 0x2a0e04, true);
        } else {
            const double x = x0 + (width - ext.x_advance) / 2;
            cairo_move_to(cr, x, y + 1.5);
            cairo_text_path(cr, l.c_str());
            if (dark)
                setRgb(cr, 0x000000, 1, 0.6);
            else
                setRgb(cr, 0xffffff, 1, 0.55);
            cairo_fill(cr);
            cairo_move_to(cr, x, y);
            cairo_text_path(cr, l.c_str());
            if (dark)
                setRgb(cr, 0xfff2d8);
            else
                setRgb(cr, 0x801d04);
            cairo_fill(cr);
        }
        y += lineHeight;
    }
}

// A popup's words: the first line at the title's place, the others at the text's place, both
// left-aligned in the column left of the buttons.
void popupText(cairo_t* cr, const std::string& caption) {
    if (caption.empty()) return;
    const std::vector<std::string> text = lines(caption);
    cairo_select_font_face(cr, kPictureFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 24);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    setRgb(cr, 0x801d04);
    cairo_move_to(cr, 22, 21 + fe.ascent);
    cairo_show_text(cr, text[0].c_str());
    cairo_select_font_face(cr, kPictureFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 16);
    cairo_font_extents(cr, &fe);
    setRgb(cr, 0x4a2a14);
    double y = 61 + fe.ascent;
    for (size_t i = 1; i < text.size(); ++i) {
        cairo_move_to(cr, 22, y);
        cairo_show_text(cr, text[i].c_str());
        y += fe.ascent + fe.descent + 2;
    }
}

uint32_t seedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ uint32_t(uint8_t(c))) * 16777619u;
    return h;
}

// Old paper: a warm noise texture with a few soft stains and darker edges.
void parchment(cairo_t* cr, uint32_t seed, double w, double h, uint32_t colour) {
    cairo_rectangle(cr, 0, 0, w, h);
    noiseFill(cr, seed, shade(colour, 0.9), shade(colour, 1.06), 40);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    noiseFill(cr, seed + 1, shade(colour, 0.94), shade(colour, 1.04), 4, 0.35);
    cairo_new_path(cr);
    ArtRandom rnd(seed);
    for (int i = 0; i < int(w * h / 40000) + 2; ++i) {
        double x = rnd.next() * w, y = rnd.next() * h, r = 20 + rnd.next() * 60;
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.45, 0.3, 0.1, 0.07);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.3, 0.1, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// The page background: old paper with the left content area and the right column told apart by a
// carved divider, and a border round the whole.
void background(cairo_t* cr, uint32_t seed, double w, double h, uint32_t colour) {
    parchment(cr, seed, w, h, colour);
    if (w >= 800) {
        cairo_rectangle(cr, 600, 0, w - 600, h);
        noiseFill(cr, seed + 3, shade(colour, 0.84), shade(colour, 0.96), 30, 0.6);
        cairo_new_path(cr);
        cairo_rectangle(cr, 596, 0, 4, h);
        paintGradientH(cr, 596, 600, shade(colour, 0.55), shade(colour, 0.8));
        cairo_rectangle(cr, 600, 0, 2, h);
        setRgb(cr, shade(colour, 1.12));
        cairo_fill(cr);
    }
    vignette(cr, w, h, 0.28);
    setRgb(cr, shade(colour, 0.45));
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    cairo_stroke(cr);
    // Brass corner pieces. On a page with the right-hand column only the column's outer corners
    // get them: the maze view centres its maze in the left part, a few pixels from the window's
    // edges when it does not quite fill it, and a piece there would sit on the maze's corner cells.
    for (int i = 0; i < 4; ++i) {
        if (w >= 800 && i % 2 == 0) continue;
        cairo_save(cr);
        cairo_translate(cr, i % 2 ? w : 0, i / 2 ? h : 0);
        cairo_scale(cr, i % 2 ? -1 : 1, i / 2 ? -1 : 1);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 26, 0);
        cairo_curve_to(cr, 22, 4, 14, 6, 10, 10);
        cairo_curve_to(cr, 6, 14, 4, 22, 0, 26);
        cairo_close_path(cr);
        cairo_pattern_t* brass = linear(0, 0, 20, 20, 0xf8e0a0, 0x8a6020);
        cairo_set_source(cr, brass);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(brass);
        setRgb(cr, 0x4a3010);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_arc(cr, 6, 6, 2, 0, 2 * M_PI);
        setRgb(cr, 0x4a3010);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// A panel: rounded, a dark rim, a lighter bevel inside it, the fill with a faint texture.
void panel(cairo_t* cr, uint32_t seed, double w, double h, uint32_t colour, double corner, double scale = 1.0) {
    const uint32_t base = shade(colour, scale);
    roundedRect(cr, 0, 0, w, h, corner);
    setRgb(cr, shade(base, 0.45));
    cairo_fill(cr);
    const double rim = std::clamp(std::min(w, h) / 16, 1.0, 4.0);
    roundedRect(cr, rim, rim, w - 2 * rim, h - 2 * rim, std::max(0.0, corner - rim));
    cairo_pattern_t* p = linear(0, 0, 0, h, shade(base, 1.14), shade(base, 0.86));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (w > 24 && h > 24) noiseFill(cr, seed, shade(base, 0.9), shade(base, 1.1), 6, 0.35);
    cairo_new_path(cr);
    // Light on the top edge, shade on the bottom.
    cairo_set_line_width(cr, std::max(1.0, rim * 0.6));
    roundedRect(cr, rim + 0.5, rim + 0.5, w - 2 * rim - 1, h - 2 * rim - 1, std::max(0.0, corner - rim));
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, bevel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
}

void button(cairo_t* cr, uint32_t seed, double w, double h, uint32_t colour, bool pressed, const std::string& caption) {
    const double corner = std::min(w, h) / 4;
    // Drop shadow under a raised button; none under a pressed one.
    if (!pressed) {
        roundedRect(cr, 2, 3, w - 3, h - 3, corner);
        setRgb(cr, 0x000000, 1, 0.35);
        cairo_fill(cr);
    }
    const double inset = pressed ? 1.5 : 0;
    cairo_save(cr);
    cairo_translate(cr, inset, inset);
    const double bw = w - 2 - inset, bh = h - 3 - inset * 0.5;
    roundedRect(cr, 0, 0, bw, bh, corner);
    setRgb(cr, shade(colour, 0.4));
    cairo_fill(cr);
    roundedRect(cr, 2, 2, bw - 4, bh - 4, corner - 2);
    cairo_pattern_t* p = pressed ? linear(0, 0, 0, bh, shade(colour, 0.62), shade(colour, 0.9))
                                 : linear(0, 0, 0, bh, shade(colour, 1.45), shade(colour, 0.8));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    noiseFill(cr, seed, shade(colour, pressed ? 0.6 : 0.85), shade(colour, pressed ? 0.85 : 1.2), 3, 0.25);
    cairo_new_path(cr);
    // A thin gold line inside the rim, and a gloss on the upper half of a raised button.
    roundedRect(cr, 4.5, 4.5, bw - 9, bh - 9, std::max(1.0, corner - 4));
    setRgb(cr, 0xe8c060, 1, pressed ? 0.45 : 0.75);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!pressed) {
        roundedRect(cr, 5, 5, bw - 10, bh * 0.42, std::max(1.0, corner - 5));
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 5, 0, 5 + bh * 0.42);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.28);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.02);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        cairo_pattern_destroy(gloss);
    }
    label(cr, caption, 0, pressed ? 1 : 0, bw, bh, shade(colour, 0.8), 24, false);
    cairo_restore(cr);
}

// The carved wooden frame round an illustration, with a gold lip inside and a clear middle.
void frame(cairo_t* cr, uint32_t seed, double w, double h, uint32_t colour) {
    const double b = kFrameBorder;
    roundedRect(cr, 0, 0, w, h, 6);
    roundedRect(cr, b, b, w - 2 * b, h - 2 * b, 2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    noiseFill(cr, seed, shade(colour, 0.7), shade(colour, 1.3), 3);
    // Wood grain: long streaks along the frame.
    cairo_new_path(cr);
    ArtRandom rnd(seed);
    cairo_set_line_width(cr, 0.8);
    for (int i = 0; i < 40; ++i) {
        double y = rnd.next() * h;
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.3, y + rnd.range(-3, 3), w * 0.6, y + rnd.range(-3, 3), w, y);
        setRgb(cr, shade(colour, 0.55), 1, 0.35);
        cairo_stroke(cr);
    }
    // Bevel: the outer edge lit from the top left, the inner edge in shadow.
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 0.95, 0.8, 0.35);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 0, 0, 0, 0.4);
    cairo_set_source(cr, bevel);
    cairo_paint(cr);
    cairo_pattern_destroy(bevel);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    setRgb(cr, shade(colour, 0.35));
    cairo_set_line_width(cr, 1.5);
    roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 6);
    cairo_stroke(cr);
    // Gold lip, then the shadow edge that meets the picture.
    roundedRect(cr, b - 3.5, b - 3.5, w - 2 * b + 7, h - 2 * b + 7, 3);
    setRgb(cr, 0xd8b050);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRect(cr, b - 1, b - 1, w - 2 * b + 2, h - 2 * b + 2, 2);
    setRgb(cr, 0x1a0a04);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Brass studs in the corners.
    for (double cx : {b / 2, w - b / 2})
        for (double cy : {b / 2, h - b / 2}) {
            cairo_pattern_t* stud = cairo_pattern_create_radial(cx - 1, cy - 1, 0, cx, cy, 3.5);
            cairo_pattern_add_color_stop_rgb(stud, 0, 1, 0.95, 0.7);
            cairo_pattern_add_color_stop_rgb(stud, 1, 0.55, 0.38, 0.1);
            cairo_set_source(cr, stud);
            cairo_arc(cr, cx, cy, 3.5, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(stud);
        }
}

// A painted scene inside a rounded, dark-edged window; margin leaves room for a frame around it.
void scenePicture(cairo_t* cr, const std::string& name, double w, double h, double margin, const std::string& caption) {
    const double sw = w - 2 * margin, sh = h - 2 * margin;
    cairo_save(cr);
    cairo_translate(cr, margin, margin);
    roundedRect(cr, 0, 0, sw, sh, 3);
    cairo_clip(cr);
    paintScene(cr, name, sw, sh, caption);
    cairo_restore(cr);
    roundedRect(cr, margin + 0.75, margin + 0.75, sw - 1.5, sh - 1.5, 3);
    setRgb(cr, 0x1a0a04);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The explorer's sun helmet, the sign of one life.
void lifeIcon(cairo_t* cr, double w, double h, uint32_t colour) {
    cairo_save(cr);
    cairo_scale(cr, w / 32, h / 32);
    // Brim: a dark rim round a lighter top.
    cairo_save(cr);
    cairo_translate(cr, 16, 21);
    cairo_scale(cr, 1, 0.36);
    cairo_arc(cr, 0, 0, 15, 0, 2 * M_PI);
    cairo_restore(cr);
    setRgb(cr, 0x2a1206);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 16, 20.2);
    cairo_scale(cr, 1, 0.32);
    cairo_arc(cr, 0, 0, 13.5, 0, 2 * M_PI);
    cairo_restore(cr);
    setRgb(cr, 0xc8a868);
    cairo_fill(cr);
    // Dome, lit from the upper left, and a broad band in the icon's colour across the middle.
    cairo_arc(cr, 16, 19, 11, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    setRgb(cr, 0x2a1206);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* dome = cairo_pattern_create_radial(12, 10, 1, 16, 15, 12);
    cairo_pattern_add_color_stop_rgb(dome, 0, 1, 0.96, 0.82);
    cairo_pattern_add_color_stop_rgb(dome, 1, 0.72, 0.58, 0.34);
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);
    cairo_rectangle(cr, 5.6, 13.5, 20.8, 5.5);
    setRgb(cr, colour);
    cairo_fill(cr);
    cairo_rectangle(cr, 5.6, 13.5, 20.8, 1);
    setRgb(cr, shade(colour, 1.3));
    cairo_fill(cr);
    cairo_restore(cr);
}

void clockFace(cairo_t* cr, double w, double h, uint32_t colour) {
    // A brass-rimmed dial with ten marks, one per second of the ten that the hand's full turn
    // stands for, and a hub where the hand turns.
    const double r = std::min(w, h) / 2, cx = w / 2, cy = h / 2;
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(rim, 0, 1, 0.9, 0.55);
    cairo_pattern_add_color_stop_rgb(rim, 0.5, 0.7, 0.5, 0.15);
    cairo_pattern_add_color_stop_rgb(rim, 1, 0.4, 0.25, 0.05);
    cairo_set_source(cr, rim);
    cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * M_PI);
    cairo_pattern_t* dial = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r * 0.9);
    cairo_pattern_add_color_stop_rgb(dial, 0, 1, 0.98, 0.9);
    cairo_pattern_add_color_stop_rgb(dial, 1, ((colour >> 16) & 0xFF) / 300.0, ((colour >> 8) & 0xFF) / 300.0,
                                     (colour & 0xFF) / 300.0);
    cairo_set_source(cr, dial);
    cairo_fill(cr);
    cairo_pattern_destroy(dial);
    setRgb(cr, 0x4a2a10);
    cairo_set_line_width(cr, 1.5);
    cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 10; ++i) {
        const double a = i * 2 * M_PI / 10;
        cairo_set_line_width(cr, i == 0 ? r / 10 : r / 16);
        setRgb(cr, i == 0 ? 0xa02010 : 0x4a2a10);
        cairo_move_to(cr, cx + std::sin(a) * r * 0.6, cy - std::cos(a) * r * 0.6);
        cairo_line_to(cr, cx + std::sin(a) * r * 0.76, cy - std::cos(a) * r * 0.76);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, r / 9, 0, 2 * M_PI);
    setRgb(cr, 0x8a6020);
    cairo_fill(cr);
}

}  // namespace

cairo_surface_t* drawPicture(const std::string& name, int width, int height, const PictureStyle& style) {
    if (width <= 0 || height <= 0) throw std::runtime_error("picture " + name + " has no size");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    const double w = width;
    const double h = height;
    const uint32_t seed = seedOf(name);
    const std::string& k = style.kind;
    if (hasScene(name)) {
        if (k == "picture") {
            scenePicture(cr, name, w, h, kPictureInset, style.caption);
        } else {
            // A scene that stands on its own gets a frame of its own.
            scenePicture(cr, name, w, h, 7, style.caption);
            roundedRect(cr, 0, 0, w, h, 6);
            roundedRect(cr, 7, 7, w - 14, h - 14, 3);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            noiseFill(cr, seed, 0x4a2210, 0x8a5028, 3);
            cairo_new_path(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            roundedRect(cr, 4.5, 4.5, w - 9, h - 9, 4);
            setRgb(cr, 0xd8b050);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    } else if (name == "life_icon") {
        lifeIcon(cr, w, h, style.colour);
    } else if (name == "check") {
        // A tick in the colour, drawn blended over a check box: clear round it.
        cairo_move_to(cr, w * 0.16, h * 0.52);
        cairo_line_to(cr, w * 0.42, h * 0.8);
        cairo_line_to(cr, w * 0.86, h * 0.18);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setRgb(cr, shade(style.colour, 0.6));
        cairo_set_line_width(cr, std::max(2.0, w / 4.5));
        cairo_stroke_preserve(cr);
        setRgb(cr, style.colour);
        cairo_set_line_width(cr, std::max(1.2, w / 7));
        cairo_stroke(cr);
    } else if (name == "snow") {
        // A soft round flake: opaque white in the middle fading to nothing at the rim; the snow is
        // drawn additively, so the fade shows.
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
        cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(p, 0.75, 1, 1, 1, 0.3);
        cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    } else if (k == "disc") {
        // An opaque disc with a soft rim that falls below the alpha test.
        const double r = std::min(w, h) / 2;
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
        const double cr0 = ((style.colour >> 16) & 0xFF) / 255.0, cg = ((style.colour >> 8) & 0xFF) / 255.0,
                     cb = (style.colour & 0xFF) / 255.0;
        cairo_pattern_add_color_stop_rgba(p, 0.0, cr0, cg, cb, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 0.85, cr0, cg, cb, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 1.0, cr0, cg, cb, 0.0);
        cairo_set_source(cr, p);
        cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else if (k == "clock") {
        clockFace(cr, w, h, style.colour);
    } else if (k == "hand") {
        // A pointer standing upright, its tip at the top, with a lit and a shaded half.
        cairo_move_to(cr, w / 2, 0);
        cairo_line_to(cr, w, h * 0.25);
        cairo_line_to(cr, w * 0.75, h);
        cairo_line_to(cr, w * 0.25, h);
        cairo_line_to(cr, 0, h * 0.25);
        cairo_close_path(cr);
        setRgb(cr, style.colour);
        cairo_fill(cr);
        cairo_move_to(cr, w / 2, 0);
        cairo_line_to(cr, w, h * 0.25);
        cairo_line_to(cr, w * 0.75, h);
        cairo_line_to(cr, w / 2, h);
        cairo_close_path(cr);
        setRgb(cr, shade(style.colour, 1.6));
        cairo_fill(cr);
    } else if (k == "frame") {
        frame(cr, seed, w, h, style.colour);
    } else if (k == "fill") {
        background(cr, seed, w, h, style.colour);
    } else if (k == "button" || k == "pressed") {
        button(cr, seed, w, h, style.colour, k == "pressed", style.caption);
    } else if (k == "picture") {
        // An illustration without a scene: a plain wash inside the frame's margin.
        roundedRect(cr, kPictureInset, kPictureInset, w - 2 * kPictureInset, h - 2 * kPictureInset, 3);
        noiseFill(cr, seed, shade(style.colour, 0.8), shade(style.colour, 1.1), 12);
        cairo_new_path(cr);
    } else if (k == "labelled") {
        // The caption small along the top, leaving the rest of the box for the screen's words.
        panel(cr, seed, w, h, style.colour, 8);
        label(cr, style.caption, 0, 4, w, 26, style.colour, 16, false);
        cairo_move_to(cr, w * 0.2, 31.5);
        cairo_line_to(cr, w * 0.8, 31.5);
        setRgb(cr, shade(style.colour, 0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else if (k == "panel" || k == "popup") {
        const double corner = std::min({w, h}) < 24 ? 3 : 8;
        panel(cr, seed, w, h, style.colour, corner);
        if (k == "popup") {
            popupText(cr, style.caption);
        } else {
            // Captions on panels are titles: display lettering.
            label(cr, style.caption, 0, 0, w, h, style.colour, 44, true);
        }
    } else {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        throw std::runtime_error("picture " + name + " has an unknown kind: " + k);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

}  // namespace quorvel::tools
