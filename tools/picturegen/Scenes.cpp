/*
 * Paints the finished full-picture scenes with Cairo. paintScene looks a name up in a static table
 * and runs its scene clipped to w x h; hasScene lets a caller ask first. The five locale scenes
 * each take a lost flag that swaps the explorer on his way for the picture of his death. Next to
 * them are a map, a game-over scene and a splash that alone reads the caption. Every scene paints
 * back to front, so the order of calls is the layering: sky, far layers, ground, figures,
 * foreground and a closing vignette. Small helpers draw the pieces, and each takes the current
 * path or builds its own.
 */
#include "Scenes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "ArtKit.h"

namespace quorvel::tools {

namespace {

// Fills and consumes whatever path the caller has built, using colour at the given alpha.
void fillPath(cairo_t* cr, uint32_t colour, double alpha = 1.0) {
    setRgb(cr, colour, 1.0, alpha);
    cairo_fill(cr);
}

// The caller builds the path first; this fills it with a gradient along the line from (x0, y0) to
// (x1, y1). The pattern can be destroyed right after the fill because the context held its own
// reference while in use.
void paintGradient(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t c0, uint32_t c1) {
    cairo_pattern_t* p = linear(x0, y0, x1, y1, c0, c1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Builds its own circle, so the caller should have no open path, which the arc would join. Alpha
// falls from the given value at the centre to 0 at radius r.
void glow(cairo_t* cr, double x, double y, double r, uint32_t colour, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    const double cr0 = ((colour >> 16) & 0xFF) / 255.0, cg = ((colour >> 8) & 0xFF) / 255.0,
                 cb = (colour & 0xFF) / 255.0;
    cairo_pattern_add_color_stop_rgba(p, 0, cr0, cg, cb, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, cr0, cg, cb, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A ridge line from x = 0 to w around baseY, shaped by noise, filled down to the bottom.
void ridge(cairo_t* cr, uint32_t seed, double w, double h, double baseY, double amplitude, double feature,
           uint32_t colour) {
    // The path starts at the bottom-left corner, runs across the top and closes along the bottom
    // edge. Samples come every 2 pixels up to w + 2, so the last one lies past the right edge. A
    // noise value of 0.5 lands on baseY, and each 0.5 away moves it by amplitude; a larger feature
    // stretches the same noise over more pixels, giving a smoother ridge.
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w + 2; x += 2)
        cairo_line_to(cr, x, baseY - amplitude * (fractalNoise(seed, x / feature, 0.5, 3) - 0.5) * 2);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillPath(cr, colour);
}

// A soft layer of haze across the picture between y0 and y1.
void haze(cairo_t* cr, double w, double y0, double y1, uint32_t colour, double alpha) {
    // Alpha is 0 at y0 and y1 and peaks halfway between, so the band has no hard edges.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const double r = ((colour >> 16) & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = (colour & 0xFF) / 255.0;
    cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, r, g, b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, 0);
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---------------------------------------------------------------------------------------------
// The explorer

void inkFill(cairo_t* cr, uint32_t colour) {
    // The fill keeps the path so the same shape can then be outlined in ink 1.2 units wide; the
    // stroke consumes it.
    setRgb(cr, colour);
    cairo_fill_preserve(cr);
    setRgb(cr, Explorer::kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void pithHat(cairo_t* cr, double x, double y, double s) {
    // Brim, dome and band of a sun helmet, lit from the upper left.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_save(cr);
    cairo_scale(cr, 1, 0.32);
    cairo_arc(cr, 0, 0, 17, 0, 2 * M_PI);
    cairo_restore(cr);
    inkFill(cr, shade(Explorer::kHat, 0.9));
    // Angles π to 2π trace the upper half of the circle in Cairo's downward y, forming the dome
    // above the brim.
    cairo_arc(cr, 0, -1, 11, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_pattern_t* p = linear(-8, -12, 8, 0, 0xfff0c8, shade(Explorer::kHat, 0.85));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, Explorer::kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The band is 3 units tall at the dome's foot, drawn last so it covers the join.
    cairo_rectangle(cr, -11, -4, 22, 3);
    fillPath(cr, 0x6a4a2a);
    cairo_restore(cr);
}

}  // namespace

void drawExplorer(cairo_t* cr, double x, double baseY, double height, ExplorerPose pose, bool facingLeft) {
    // Drawn in a 60-unit tall figure space: boots at y = 0, hat top at -60.
    cairo_save(cr);
    cairo_translate(cr, x, baseY);
    const double s = height / 60.0;
    cairo_scale(cr, facingLeft ? -s : s, s);
    // Shadow on the ground.
    cairo_save(cr);
    // A circle of radius 14 squashed to a quarter height becomes a 28 x 7 ellipse at the feet.
    cairo_scale(cr, 1, 0.25);
    cairo_arc(cr, 0, 0, 14, 0, 2 * M_PI);
    cairo_restore(cr);
    setRgb(cr, 0x000000, 1, 0.3);
    cairo_fill(cr);
    const bool walk = pose == ExplorerPose::Walk;
    // Legs and boots.
    const double stride = walk ? 7 : 0;
    limb(cr, -3, -24, -3 - stride, -3, 5.5, Explorer::kTrousers, Explorer::kInk, 2.4);
    // The second leg takes a darker shade of the trousers and is drawn after the first, so it
    // overlaps it.
    limb(cr, 3, -24, 3 + stride, -3, 5.5, shade(Explorer::kTrousers, 0.85), Explorer::kInk, 2.4);
    // The boots follow the feet's x, so they stay on them when walking.
    for (double bx : {-3 - stride, 3 + stride}) {
        roundedRect(cr, bx - 4, -4.5, 9, 5, 2);
        inkFill(cr, 0x3a2616);
    }
    // Backpack behind the body.
    roundedRect(cr, -13, -42, 9, 16, 3);
    inkFill(cr, Explorer::kPack);
    // Body: shirt with a belt.
    roundedRect(cr, -8, -44, 16, 22, 4);
    cairo_pattern_t* shirt = linear(-8, -44, 8, -22, shade(Explorer::kShirt, 1.25), shade(Explorer::kShirt, 0.8));
    cairo_set_source(cr, shirt);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shirt);
    setRgb(cr, Explorer::kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_rectangle(cr, -8, -27, 16, 3);
    fillPath(cr, 0x4a2e18);
    // Arms.
    switch (pose) {
        case ExplorerPose::Cheer:
            limb(cr, -7, -41, -14, -56, 4.5, Explorer::kShirt, Explorer::kInk, 2.4);
            limb(cr, 7, -41, 14, -56, 4.5, Explorer::kShirt, Explorer::kInk, 2.4);
            break;
        case ExplorerPose::Reach:
            limb(cr, -7, -41, -16, -52, 4.5, Explorer::kShirt, Explorer::kInk, 2.4);
            limb(cr, 7, -41, 17, -50, 4.5, Explorer::kShirt, Explorer::kInk, 2.4);
            break;
        default:
            limb(cr, -7, -41, -10 + stride * 0.6, -27, 4.5, Explorer::kShirt, Explorer::kInk, 2.4);
            limb(cr, 7, -41, 10 - stride * 0.6, -27, 4.5, shade(Explorer::kShirt, 0.85), Explorer::kInk, 2.4);
            break;
    }
    // Head, a little to the front, with an eye and a moustache.
    cairo_arc(cr, 1.5, -49, 6.5, 0, 2 * M_PI);
    inkFill(cr, Explorer::kSkin);
    cairo_arc(cr, 4.5, -50, 1.1, 0, 2 * M_PI);
    fillPath(cr, Explorer::kInk);
    cairo_move_to(cr, 2.5, -46);
    cairo_curve_to(cr, 4, -45, 6, -45, 7.5, -46.5);
    setRgb(cr, 0x5a3a20);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The hat is drawn last so it sits over the head. At 0.62 its brim reaches about 10.5 units to
    // each side.
    pithHat(cr, 1.5, -54, 0.62);
    cairo_restore(cr);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Scenery pieces

void jungleTree(cairo_t* cr, uint32_t seed, double x, double baseY, double h, uint32_t trunk, uint32_t leaves) {
    // The trunk is 7 % of the height wide at the foot and tapers to its top at 85 % of the height,
    // where the canopy is centred.
    ArtRandom rnd(seed);
    const double tw = h * 0.07;
    cairo_move_to(cr, x - tw, baseY);
    cairo_curve_to(cr, x - tw * 0.6, baseY - h * 0.4, x - tw * 1.2, baseY - h * 0.7, x - tw * 0.4, baseY - h * 0.85);
    cairo_line_to(cr, x + tw * 0.4, baseY - h * 0.85);
    cairo_curve_to(cr, x + tw * 0.6, baseY - h * 0.6, x + tw * 0.3, baseY - h * 0.3, x + tw * 1.4, baseY);
    cairo_close_path(cr);
    cairo_pattern_t* p = linear(x - tw, 0, x + tw, 0, shade(trunk, 1.3), shade(trunk, 0.7));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Canopy: overlapping blobs, darker underneath, lighter where the sun falls.
    for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 7; ++i) {
            double a = rnd.range(0, 2 * M_PI);
            double r = h * rnd.range(0.06, 0.2);
            double cx = x + std::cos(a) * h * 0.22;
            double cy = baseY - h * 0.85 + std::sin(a) * h * 0.1 - layer * h * 0.03;
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            setRgb(cr, shade(leaves, 0.7 + 0.25 * layer + rnd.range(-0.05, 0.05)));
            cairo_fill(cr);
        }
}

void vine(cairo_t* cr, uint32_t seed, double x, double top, double length, uint32_t colour) {
    ArtRandom rnd(seed);
    cairo_set_line_width(cr, 1.6);
    setRgb(cr, shade(colour, 0.8));
    cairo_move_to(cr, x, top);
    // One random sway bends both control points in opposite directions, giving an S-shaped hang
    // that ends half the sway to the side.
    const double sway = rnd.range(-8, 8);
    cairo_curve_to(cr, x + sway, top + length * 0.3, x - sway, top + length * 0.7, x + sway * 0.5, top + length);
    cairo_stroke(cr);
    for (double t = 0.1; t < 1.0; t += 0.12) {
        // Points on the same curve, approximately.
        double u = 1 - t;
        // The exact cubic Bézier x at t, using the same control points as the stroke.
        double px =
            u * u * u * x + 3 * u * u * t * (x + sway) + 3 * u * t * t * (x - sway) + t * t * t * (x + sway * 0.5);
        // y is taken as linear in t, which the curve's control heights at 0.3 and 0.7 of the
        // length keep close to.
        double py = top + length * t;
        double side = (int(t * 100) % 2) ? 1 : -1;
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, side * 0.8);
        cairo_scale(cr, 1, 0.5);
        cairo_arc(cr, side * 3.2, 0, 3.2, 0, 2 * M_PI);
        cairo_restore(cr);
        setRgb(cr, shade(colour, rnd.range(0.9, 1.3)));
        cairo_fill(cr);
    }
}

// A big leaf, from its stem at (x, y) pointing along angle.
void leaf(cairo_t* cr, double x, double y, double length, double angle, uint32_t colour) {
    // The leaf is built along +x from its stem and then rotated, so the angle alone aims it. Two
    // mirrored curves meet at the tip, 0.28 of the length wide at most.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, length * 0.3, -length * 0.28, length * 0.75, -length * 0.2, length, 0);
    cairo_curve_to(cr, length * 0.75, length * 0.2, length * 0.3, length * 0.28, 0, 0);
    cairo_pattern_t* p = linear(0, -length * 0.25, 0, length * 0.25, shade(colour, 1.3), shade(colour, 0.7));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The midrib stops at 95 % of the length so it ends inside the tip.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, length * 0.95, 0);
    setRgb(cr, shade(colour, 0.55));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Each ring is 0.6 r wider than the one before and 0.2 fainter. Three rings have radii r, 1.6 r
// and 2.2 r at alphas 0.8, 0.6 and 0.4, all squashed to 0.28 height.
void ripples(cairo_t* cr, double x, double y, double r, int count, uint32_t colour) {
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < count; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, 0.28);
        cairo_arc(cr, 0, 0, r * (1 + i * 0.6), 0, 2 * M_PI);
        cairo_restore(cr);
        setRgb(cr, colour, 1, 0.8 - i * 0.2);
        cairo_stroke(cr);
    }
}

// A hand and forearm reaching up out of a surface at (x, y), fingers spread; mitten for a glove.
void reachingHand(cairo_t* cr, double x, double y, double size, uint32_t sleeve, bool mitten) {
    // The hand is modelled 20 units tall and scaled to size, with the forearm rising from y = 2 to
    // -10, tilted slightly back.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.15);
    cairo_scale(cr, size / 20, size / 20);
    roundedRect(cr, -3, -10, 6, 12, 2);
    setRgb(cr, sleeve);
    cairo_fill_preserve(cr);
    setRgb(cr, Explorer::kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The mitten and its separate thumb are each filled and inked. The bare hand is a palm circle
    // at y = -12.
    if (mitten) {
        roundedRect(cr, -3.6, -19, 7.2, 10, 3.4);
        setRgb(cr, 0x8a3a2a);
        cairo_fill_preserve(cr);
        setRgb(cr, Explorer::kInk);
        cairo_stroke(cr);
        roundedRect(cr, 2.4, -15, 3, 5, 1.5);
        setRgb(cr, 0x8a3a2a);
        cairo_fill_preserve(cr);
        setRgb(cr, Explorer::kInk);
        cairo_stroke(cr);
    } else {
        cairo_arc(cr, 0, -12, 3.6, 0, 2 * M_PI);
        setRgb(cr, Explorer::kSkin);
        cairo_fill_preserve(cr);
        setRgb(cr, Explorer::kInk);
        cairo_stroke(cr);
        // The four fingers fan out from about -126 to -49 degrees, pointing up. They are not
        // stroked here: they stay in the path with the thumb and are outlined together below.
        for (int f = 0; f < 4; ++f) {
            const double a = -2.2 + f * 0.45;
            cairo_move_to(cr, std::cos(a) * 2.5, -12 + std::sin(a) * 2.5);
            cairo_line_to(cr, std::cos(a) * 7, -12 + std::sin(a) * 7);
        }
        cairo_move_to(cr, 2.5, -11);
        cairo_line_to(cr, 6, -9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setRgb(cr, Explorer::kInk);
        cairo_set_line_width(cr, 2.6);
        // Stroking wide in ink and then narrow in skin on the same path gives the fingers and
        // thumb an outline around a skin-coloured core.
        cairo_stroke_preserve(cr);
        setRgb(cr, Explorer::kSkin);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Water from y down to h, with reflections of the light and a few ripple lines.
void waterBody(cairo_t* cr, uint32_t seed, double w, double h, double y, uint32_t deep, uint32_t light) {
    // The gradient starts at a blend toward the light colour at the surface and darkens toward the
    // bottom.
    cairo_rectangle(cr, 0, y, w, h - y);
    paintGradient(cr, 0, y, 0, h, mix(deep, light, 0.35), shade(deep, 0.45));
    ArtRandom rnd(seed);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 26; ++i) {
        // Raising the random fraction to the 1.4th power bunches the streaks toward the surface.
        double yy = y + 3 + std::pow(rnd.next(), 1.4) * (h - y - 4);
        // Streaks lengthen with depth: from 6 pixels at the surface to up to 24 near the bottom.
        double len = 6 + rnd.next() * 18 * (yy - y) / (h - y + 1);
        double xx = rnd.next() * w;
        cairo_move_to(cr, xx, yy);
        cairo_curve_to(cr, xx + len * 0.3, yy - 1.2, xx + len * 0.7, yy + 1.2, xx + len, yy);
        setRgb(cr, light, 1, 0.35 + rnd.next() * 0.4);
        cairo_stroke(cr);
    }
    // A bright 1.5-pixel line along the top marks the water's edge over everything below.
    cairo_rectangle(cr, 0, y, w, 1.5);
    fillPath(cr, light, 0.8);
}

// The post is a rounded rectangle, lit from its left side and outlined in a dark shade of the
// wood.
void tikiPost(cairo_t* cr, uint32_t seed, double x, double baseY, double pw, double ph, uint32_t wood) {
    ArtRandom rnd(seed);
    roundedRect(cr, x - pw / 2, baseY - ph, pw, ph, pw * 0.2);
    cairo_pattern_t* p = linear(x - pw / 2, 0, x + pw / 2, 0, shade(wood, 1.35), shade(wood, 0.6));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, shade(wood, 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Stacked faces: brow, eyes, nose and a wide mouth with teeth.
    const int faces = std::max(1, int(ph / (pw * 1.25)));
    const double fh = ph / faces;
    for (int f = 0; f < faces; ++f) {
        const double top = baseY - ph + f * fh;
        const uint32_t dark = shade(wood, 0.3);
        cairo_rectangle(cr, x - pw / 2, top + fh * 0.04, pw, fh * 0.07);
        fillPath(cr, dark);
        const double eyeY = top + fh * 0.28;
        for (double ex : {-pw * 0.22, pw * 0.22}) {
            cairo_save(cr);
            cairo_translate(cr, x + ex, eyeY);
            cairo_scale(cr, 1, 0.7);
            cairo_arc(cr, 0, 0, pw * 0.16, 0, 2 * M_PI);
            cairo_restore(cr);
            // Only the top face's eyes can be light, each with a 0.7 chance; the rest are carved
            // dark.
            fillPath(cr, f == 0 && rnd.next() < 0.7 ? 0xf0e0b0 : dark);
            cairo_arc(cr, x + ex, eyeY, pw * 0.06, 0, 2 * M_PI);
            fillPath(cr, dark);
        }
        cairo_move_to(cr, x, eyeY + pw * 0.05);
        cairo_line_to(cr, x - pw * 0.12, top + fh * 0.55);
        cairo_line_to(cr, x + pw * 0.12, top + fh * 0.55);
        cairo_close_path(cr);
        fillPath(cr, shade(wood, 0.55));
        roundedRect(cr, x - pw * 0.34, top + fh * 0.64, pw * 0.68, fh * 0.2, fh * 0.06);
        fillPath(cr, dark);
        // Four teeth sit at 0.15-width steps inside the mouth's band.
        for (int t = 0; t < 4; ++t) {
            cairo_rectangle(cr, x - pw * 0.28 + t * pw * 0.15, top + fh * 0.66, pw * 0.1, fh * 0.07);
            fillPath(cr, 0xf0e0b0);
        }
    }
}

void hut(cairo_t* cr, double x, double baseY, double w, double h, uint32_t wall, uint32_t thatch) {
    // The wall is 0.8 w wide and half the height. The roof triangle is 1.1 w wide at its eaves and
    // overlaps the wall's top, so it is drawn after it.
    cairo_rectangle(cr, x - w * 0.4, baseY - h * 0.5, w * 0.8, h * 0.5);
    paintGradient(cr, x - w * 0.4, 0, x + w * 0.4, 0, shade(wall, 1.2), shade(wall, 0.6));
    cairo_rectangle(cr, x - w * 0.1, baseY - h * 0.35, w * 0.2, h * 0.35);
    fillPath(cr, 0x1a0c06);
    cairo_move_to(cr, x - w * 0.55, baseY - h * 0.45);
    cairo_line_to(cr, x, baseY - h);
    cairo_line_to(cr, x + w * 0.55, baseY - h * 0.45);
    cairo_close_path(cr);
    paintGradient(cr, x - w * 0.5, 0, x + w * 0.5, 0, shade(thatch, 1.25), shade(thatch, 0.6));
    setRgb(cr, shade(thatch, 0.5));
    cairo_set_line_width(cr, 0.8);
    // Five thatch lines at sixths of the roof's height each span the roof's width at that height.
    for (int i = 1; i < 6; ++i) {
        double t = i / 6.0;
        cairo_move_to(cr, x - w * 0.55 * t, baseY - h + h * 0.55 * t);
        cairo_line_to(cr, x + w * 0.55 * t, baseY - h + h * 0.55 * t);
    }
    cairo_stroke(cr);
}

void torch(cairo_t* cr, double x, double y, double size) {
    // The glow is painted first so the stick and flame lie over it. The stick hangs below y and
    // the flame rises 1.3 sizes above it.
    glow(cr, x, y - size * 0.6, size * 3.2, 0xffa030, 0.45);
    cairo_rectangle(cr, x - size * 0.12, y, size * 0.24, size * 1.6);
    fillPath(cr, 0x3a2010);
    cairo_move_to(cr, x - size * 0.35, y);
    cairo_curve_to(cr, x - size * 0.4, y - size * 0.6, x - size * 0.05, y - size * 0.8, x, y - size * 1.3);
    cairo_curve_to(cr, x + size * 0.1, y - size * 0.7, x + size * 0.45, y - size * 0.5, x + size * 0.35, y);
    cairo_close_path(cr);
    paintGradient(cr, 0, y - size * 1.3, 0, y, 0xfff0a0, 0xf05010);
}

// edge(t, side) runs straight from the peak to a foot halfWidth to that side, for t from 0 to 1.
// Noise moves it up or down by up to 9 % of the half width times t, so the flank is smooth at the
// peak and roughest at the foot.
void mountain(cairo_t* cr, uint32_t seed, double peakX, double peakY, double baseY, double halfWidth, uint32_t rock,
              uint32_t snow, double snowLine) {
    // The outline: two flanks roughened by noise.
    auto edge = [&](double t, double side) {
        double x = peakX + side * halfWidth * t;
        double y = peakY + (baseY - peakY) * t;
        y += (fractalNoise(seed + (side > 0 ? 7 : 3), t * 6, 0.3, 3) - 0.5) * halfWidth * 0.18 * t;
        return std::pair<double, double>(x, y);
    };
    // Goes down the right flank and back up the left to maxT, closing at the peak. The 1e-9 keeps
    // the last step of 0.02 from being lost to rounding.
    auto outline = [&](double maxT) {
        cairo_move_to(cr, peakX, peakY);
        for (double t = 0.02; t <= maxT + 1e-9; t += 0.02) {
            auto [x, y] = edge(t, 1);
            cairo_line_to(cr, x, y);
        }
        for (double t = maxT; t >= 0.02 - 1e-9; t -= 0.02) {
            auto [x, y] = edge(t, -1);
            cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    };
    // The shaded flank, away from the sun on the left, and the snowfield down to a ragged line.
    auto flank = [&] {
        cairo_move_to(cr, peakX, peakY);
        for (double t = 0.02; t <= 1.0; t += 0.02) {
            auto [x, y] = edge(t, 1);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, peakX + halfWidth * 0.1, baseY);
        cairo_close_path(cr);
    };
    // The snow line lies snowLine of the way from peak to base. A peak at 0.12 h, base at 0.55 h
    // and 0.45 give about 0.31 h; the noise then moves it by up to 22.5 % of the mountain's height
    // either way.
    const double lineY = peakY + (baseY - peakY) * snowLine;
    auto snowfield = [&] {
        // The snowfield starts 5 pixels above the peak so the clip, not the band, decides the
        // snow's top.
        cairo_move_to(cr, peakX - halfWidth, peakY - 5);
        cairo_line_to(cr, peakX + halfWidth, peakY - 5);
        for (double x = peakX + halfWidth; x >= peakX - halfWidth; x -= 3) {
            double n = fractalNoise(seed + 11, x / 9, 1.7, 3);
            cairo_line_to(cr, x, lineY + (n - 0.5) * (baseY - peakY) * 0.45);
        }
        cairo_close_path(cr);
    };
    outline(1.0);
    // close_path returns to the peak, so these lines add a second triangle from the peak to 40
    // pixels below the base on both sides. It is filled with the outline in the rock colour.
    cairo_line_to(cr, peakX + halfWidth, baseY + 40);
    cairo_line_to(cr, peakX - halfWidth, baseY + 40);
    setRgb(cr, rock);
    cairo_fill(cr);
    flank();
    setRgb(cr, 0x000000, 1, 0.28);
    cairo_fill(cr);
    cairo_save(cr);
    outline(1.0);
    // The snow is clipped to the mountain's outline so it follows the noisy flanks.
    cairo_clip(cr);
    snowfield();
    setRgb(cr, snow);
    cairo_fill(cr);
    // The snow on the shaded flank in blue shadow.
    flank();
    // A second clip intersects with the first, so the blue tint lands only on snow on the shaded
    // flank. The restore below drops both clips.
    cairo_clip(cr);
    snowfield();
    setRgb(cr, 0x8aa0c8, 1, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
}

void pine(cairo_t* cr, double x, double baseY, double h, uint32_t colour, uint32_t snow) {
    // The trunk shows only below the lowest tier.
    cairo_rectangle(cr, x - h * 0.04, baseY - h * 0.15, h * 0.08, h * 0.15);
    fillPath(cr, 0x3a2a1e);
    // Four tiers, each 0.2 h lower and 0.07 h wider on each side than the one above, from 0.14 h
    // to 0.35 h. Each carries a patch of snow on its left slope.
    for (int i = 0; i < 4; ++i) {
        double top = baseY - h + i * h * 0.2;
        double bw = h * (0.14 + i * 0.07);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + bw, top + h * 0.32);
        cairo_line_to(cr, x - bw, top + h * 0.32);
        cairo_close_path(cr);
        fillPath(cr, shade(colour, 0.9 + i * 0.06));
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x - bw * 0.6, top + h * 0.2);
        cairo_line_to(cr, x - bw * 0.1, top + h * 0.15);
        cairo_close_path(cr);
        fillPath(cr, snow, 0.85);
    }
}

void column(cairo_t* cr, double x, double top, double bottom, double cw, uint32_t stone) {
    cairo_rectangle(cr, x - cw / 2, top, cw, bottom - top);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - cw / 2, 0, x + cw / 2, 0);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(p, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                         (c & 0xFF) / 255.0);
    };
    // Brightest at 30 % from the left and darkest at the right edge, a column lit from the left.
    stop(0, shade(stone, 0.55));
    stop(0.3, shade(stone, 1.25));
    stop(1, shade(stone, 0.4));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Fluting.
    setRgb(cr, 0x000000, 1, 0.18);
    cairo_set_line_width(cr, std::max(0.8, cw * 0.06));
    // Four flutes at fifths of the width stop short of the capital and base so those cover
    // cleanly.
    for (int i = 1; i < 5; ++i) {
        cairo_move_to(cr, x - cw / 2 + i * cw / 5, top + cw * 0.4);
        cairo_line_to(cr, x - cw / 2 + i * cw / 5, bottom - cw * 0.3);
    }
    cairo_stroke(cr);
    // Capital and base.
    for (double y : {top, bottom - cw * 0.3}) {
        cairo_rectangle(cr, x - cw * 0.7, y, cw * 1.4, cw * 0.3);
        paintGradient(cr, 0, y, 0, y + cw * 0.3, shade(stone, 1.2), shade(stone, 0.6));
    }
}

void ghost(cairo_t* cr, double x, double y, double size, double alpha, uint32_t colour, double lean) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Everything is built around (0, 0) and rotated by lean, so a ghost tilts about its head.
    cairo_rotate(cr, lean);
    glow(cr, 0, size * 0.2, size * 1.3, colour, 0.25 * alpha);
    cairo_move_to(cr, -size * 0.5, 0);
    // A half circle forms the head, then three curves make a wavy tail that reaches about 1.5
    // sizes down.
    cairo_arc(cr, 0, 0, size * 0.5, M_PI, 2 * M_PI);
    cairo_curve_to(cr, size * 0.55, size * 0.6, size * 0.4, size * 1.0, size * 0.7, size * 1.4);
    cairo_curve_to(cr, size * 0.3, size * 1.2, size * 0.1, size * 1.5, -size * 0.1, size * 1.25);
    cairo_curve_to(cr, -size * 0.3, size * 1.5, -size * 0.5, size * 1.1, -size * 0.5, 0);
    cairo_close_path(cr);
    // The body fades from 0.9 of alpha at its top to nothing at the tail's end.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -size * 0.5, 0, size * 1.5);
    const double r = ((colour >> 16) & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = (colour & 0xFF) / 255.0;
    cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, 0.9 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Two eyes and, below them, a mouth, each an oval of radius 0.08 size stretched taller.
    for (double ex : {-size * 0.18, size * 0.18}) {
        cairo_save(cr);
        cairo_translate(cr, ex, -size * 0.05);
        cairo_scale(cr, 1, 1.5);
        cairo_arc(cr, 0, 0, size * 0.08, 0, 2 * M_PI);
        cairo_restore(cr);
        setRgb(cr, 0x0a1a14, 1, alpha);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, 0, size * 0.22);
    cairo_scale(cr, 1, 1.4);
    cairo_arc(cr, 0, 0, size * 0.08, 0, 2 * M_PI);
    cairo_restore(cr);
    setRgb(cr, 0x0a1a14, 1, alpha * 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
}

void rat(cairo_t* cr, double x, double y, double size, bool left, uint32_t fur) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The rat is built facing +x, nose at x = 16, so the mirror makes it face left.
    if (left) cairo_scale(cr, -1, 1);
    // Modelled 20 units across its body; size sets the drawn width.
    cairo_scale(cr, size / 20, size / 20);
    // Tail, body, head, ear, eye.
    cairo_move_to(cr, -8, 1);
    cairo_curve_to(cr, -16, 4, -18, -4, -26, 0);
    setRgb(cr, 0xc89a88);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_scale(cr, 1, 0.6);
    cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* p = linear(0, -6, 0, 6, shade(fur, 1.3), shade(fur, 0.6));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 6, -4);
    cairo_line_to(cr, 16, 1);
    cairo_line_to(cr, 6, 4);
    cairo_close_path(cr);
    fillPath(cr, shade(fur, 0.9));
    cairo_arc(cr, 7, -5, 3, 0, 2 * M_PI);
    fillPath(cr, 0xc89a88);
    cairo_arc(cr, 11, -1, 1.1, 0, 2 * M_PI);
    fillPath(cr, 0xff3020);
    cairo_restore(cr);
}

// count gaps need count + 1 bars, one on each end: count 5 over x0..x1 draws 6 bars.
void bars(cairo_t* cr, double x0, double x1, double top, double bottom, int count, uint32_t iron) {
    const double gap = (x1 - x0) / count;
    for (int i = 0; i <= count; ++i) {
        double x = x0 + i * gap;
        cairo_rectangle(cr, x - 2.5, top, 5, bottom - top);
        paintGradient(cr, x - 2.5, 0, x + 2.5, 0, shade(iron, 1.6), shade(iron, 0.4));
    }
    // Two crossbars, 8 pixels below the top and 14 above the bottom, each a little wider than the
    // bars, with a rivet over every bar.
    for (double y : {top + 8, bottom - 14}) {
        cairo_rectangle(cr, x0 - 4, y, x1 - x0 + 8, 6);
        paintGradient(cr, 0, y, 0, y + 6, shade(iron, 1.5), shade(iron, 0.4));
        for (int i = 0; i <= count; ++i) {
            cairo_arc(cr, x0 + i * gap, y + 3, 1.4, 0, 2 * M_PI);
            fillPath(cr, shade(iron, 1.8));
        }
    }
}

// A wall of stone blocks over (x, y, w, h), each block its own shade.
void blockWall(cairo_t* cr, uint32_t seed, double x, double y, double w, double h, double bw, double bh,
               uint32_t stone) {
    ArtRandom rnd(seed);
    cairo_save(cr);
    // The clip keeps the staggered blocks inside the wall's area, and the dark paint underneath
    // shows as mortar between them.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setRgb(cr, shade(stone, 0.45));
    cairo_paint(cr);
    int row = 0;
    for (double yy = y; yy < y + h; yy += bh, ++row) {
        // Odd rows start half a block to the left, so the bond is staggered and the first block
        // still covers the left edge.
        for (double xx = x - (row % 2) * bw / 2; xx < x + w; xx += bw) {
            roundedRect(cr, xx + 1, yy + 1, bw - 2, bh - 2, 1.5);
            // Each block gets its own seed from its row and x. x can be negative here, so it goes
            // through int32_t before becoming unsigned.
            noiseFill(cr, seed + uint32_t(row * 31) + uint32_t(int32_t(xx)), shade(stone, 0.7 + rnd.range(-0.08, 0.08)),
                      shade(stone, 1.15 + rnd.range(-0.08, 0.08)), 5);
            // The path is cleared after each block, so no block's outline is filled again with the
            // next.
            cairo_new_path(cr);
        }
    }
    cairo_restore(cr);
}

void lightShaft(cairo_t* cr, double x0, double x1, double y0, double spread, double h, uint32_t colour, double alpha) {
    // A trapezoid whose bottom is shifted by spread, fading from alpha at the top to nothing at
    // the bottom.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y0);
    cairo_line_to(cr, x1 + spread, y0 + h);
    cairo_line_to(cr, x0 + spread, y0 + h);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 + h);
    const double r = ((colour >> 16) & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = (colour & 0xFF) / 255.0;
    cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void bubbles(cairo_t* cr, uint32_t seed, double x, double y, int count, uint32_t colour) {
    ArtRandom rnd(seed);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < count; ++i) {
        // Bubbles land within 8 pixels to either side of x and up to 26 above y.
        double bx = x + rnd.range(-8, 8), by = y - rnd.range(0, 26), r = rnd.range(1.2, 3.2);
        cairo_arc(cr, bx, by, r, 0, 2 * M_PI);
        setRgb(cr, colour, 1, 0.8);
        cairo_stroke(cr);
    }
}

void smoke(cairo_t* cr, uint32_t seed, double x, double y, double height, uint32_t colour) {
    ArtRandom rnd(seed);
    // Twelve puffs rise one twelfth of the height apart. Each grows from 4 to about 15 pixels,
    // fades from alpha 0.28, and sways further sideways the higher it is.
    for (int i = 0; i < 12; ++i) {
        double t = i / 12.0;
        double px = x + std::sin(t * 5 + rnd.next()) * 8 * t;
        double py = y - t * height;
        cairo_arc(cr, px, py, 4 + t * 12, 0, 2 * M_PI);
        setRgb(cr, colour, 1, 0.28 * (1 - t));
        cairo_fill(cr);
    }
}

// ---------------------------------------------------------------------------------------------
// Locale scenes; each paints w x h completely. `lost` paints the death of the explorer to the
// locale's flood instead of the explorer on his way.

void jungle(cairo_t* cr, double w, double h, bool lost) {
    // The lost picture dims the sky and the sun's glow.
    const LocalePalette& p = palette("jungle");
    cairo_rectangle(cr, 0, 0, w, h);
    paintGradient(cr, 0, 0, 0, h * 0.6, lost ? shade(p.skyTop, 0.55) : p.skyTop,
                  lost ? shade(p.skyBottom, 0.6) : p.skyBottom);
    glow(cr, w * 0.7, h * 0.12, w * 0.6, p.light, lost ? 0.2 : 0.55);
    ridge(cr, 11, w, h, h * 0.42, h * 0.06, 30, mix(p.far, p.skyBottom, 0.3));
    for (int i = 0; i < 4; ++i)
        jungleTree(cr, 20 + i, w * (0.1 + i * 0.28), h * 0.62, h * 0.45, mix(0x4a3a20, p.far, 0.5), p.far);
    // The haze covers the far ridge and trees but lies under the nearer ridge, separating the
    // layers.
    haze(cr, w, h * 0.35, h * 0.65, 0x8ac08a, 0.3);
    ridge(cr, 12, w, h, h * 0.6, h * 0.04, 20, p.mid);
    jungleTree(cr, 31, w * 0.2, h * 0.78, h * 0.62, 0x5a4428, p.mid);
    jungleTree(cr, 32, w * 0.88, h * 0.76, h * 0.66, 0x4a3820, shade(p.mid, 0.9));
    // Stone walls of the maze garden, overgrown.
    cairo_rectangle(cr, w * 0.3, h * 0.58, w * 0.5, h * 0.12);
    noiseFill(cr, 5, 0x5a604a, 0x9a9a7a, 4);
    cairo_new_path(cr);
    cairo_rectangle(cr, w * 0.3, h * 0.58, w * 0.5, h * 0.02);
    fillPath(cr, p.wallLight);
    cairo_rectangle(cr, w * 0.48, h * 0.6, w * 0.12, h * 0.1);
    fillPath(cr, 0x14200e);
    // The river bank he walks along, mud and roots.
    cairo_move_to(cr, 0, h * 0.7);
    cairo_curve_to(cr, w * 0.3, h * 0.68, w * 0.6, h * 0.73, w, h * 0.7);
    cairo_line_to(cr, w, h * 0.8);
    cairo_line_to(cr, 0, h * 0.8);
    cairo_close_path(cr);
    noiseFill(cr, 43, 0x3a2e18, 0x7a6038, 4);
    cairo_new_path(cr);
    // In the lost picture the water rises to 0.52 h, over the bank and most of the garden walls,
    // instead of 0.78 h.
    const double waterY = lost ? h * 0.52 : h * 0.78;
    waterBody(cr, 41, w, h, waterY, p.flood, p.floodLight);
    if (lost) {
        // Only his hat is left on the water, turning in the current, and a last trail of bubbles.
        ripples(cr, w * 0.52, h * 0.7, 12, 3, p.floodLight);
        bubbles(cr, 5, w * 0.36, h * 0.8, 9, p.floodLight);
        pithHat(cr, w * 0.52, h * 0.69, 0.9);
        ripples(cr, w * 0.35, h * 0.82, 5, 2, p.floodLight);
        // His hand, the last of him above the water.
        reachingHand(cr, w * 0.33, h * 0.8, h * 0.12, Explorer::kShirt, false);
        ripples(cr, w * 0.33, h * 0.81, 7, 2, p.floodLight);
    } else {
        drawExplorer(cr, w * 0.42, h * 0.745, h * 0.2, ExplorerPose::Walk);
        ripples(cr, w * 0.8, h * 0.86, 6, 2, p.floodLight);
    }
    // Vines hanging from the canopy and leaves framing the scene.
    for (int i = 0; i < 6; ++i) vine(cr, 70 + i, w * (0.05 + i * 0.18), -2, h * (0.25 + (i % 3) * 0.12), p.mid);
    // Leaves are rooted 4 pixels outside the left and right edges and point inward, framing the
    // scene.
    leaf(cr, -4, h * 0.95, w * 0.42, -0.5, p.near);
    leaf(cr, -4, h * 0.85, w * 0.35, -0.9, shade(p.near, 1.3));
    leaf(cr, w + 4, h * 0.92, w * 0.4, M_PI + 0.55, shade(p.near, 1.15));
    leaf(cr, w + 4, h * 0.1, w * 0.38, M_PI - 0.5, p.near);
    leaf(cr, -4, h * 0.08, w * 0.32, 0.6, shade(p.near, 1.2));
    // The lost picture gets the heavier vignette.
    vignette(cr, w, h, lost ? 0.7 : 0.45);
}

void tiki(cairo_t* cr, double w, double h, bool lost) {
    const LocalePalette& p = palette("tiki");
    cairo_rectangle(cr, 0, 0, w, h);
    paintGradient(cr, 0, 0, 0, h * 0.6, p.skyTop, p.skyBottom);
    // The volcano behind the village, glowing at its mouth.
    cairo_move_to(cr, w * 0.05, h * 0.55);
    cairo_line_to(cr, w * 0.42, h * 0.2);
    cairo_line_to(cr, w * 0.6, h * 0.2);
    cairo_line_to(cr, w * 1.0, h * 0.55);
    cairo_close_path(cr);
    paintGradient(cr, w * 0.3, 0, w * 0.8, 0, shade(p.far, 1.1), shade(p.far, 0.6));
    // The crater glows brighter in the lost picture.
    glow(cr, w * 0.51, h * 0.2, w * 0.3, 0xff6020, lost ? 0.9 : 0.6);
    smoke(cr, 3, w * 0.51, h * 0.18, h * 0.2, 0x4a3040);
    cairo_move_to(cr, w * 0.47, h * 0.21);
    cairo_line_to(cr, w * 0.44, h * 0.33);
    cairo_line_to(cr, w * 0.5, h * 0.45);
    setRgb(cr, 0xff9030);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    ridge(cr, 21, w, h, h * 0.58, h * 0.03, 18, shade(p.mid, 0.8));
    hut(cr, w * 0.25, h * 0.62, w * 0.36, h * 0.2, 0x8a5a2a, 0xc89a50);
    hut(cr, w * 0.78, h * 0.6, w * 0.3, h * 0.17, 0x7a4a22, 0xb88a44);
    // Sand of the village square, and its torches.
    cairo_rectangle(cr, 0, h * 0.62, w, h * 0.38);
    noiseFill(cr, 23, p.floorAccent, p.floor, 6);
    cairo_new_path(cr);
    if (lost) {
        // Lava pours across the square and has taken him: his hat burns on the flow.
        cairo_move_to(cr, 0, h * 0.66);
        // The lava's front wavers by up to 5 pixels either way around 0.66 h, sampled every 4
        // pixels.
        for (double x = 0; x <= w; x += 4) cairo_line_to(cr, x, h * 0.66 + (fractalNoise(4, x / 14, 0, 2) - 0.5) * 10);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        noiseFill(cr, 27, 0x6a1008, 0xff9a20, 7);
        cairo_new_path(cr);
        // The same generator feeds the streaks and then the embers, so it continues from where the
        // streaks left it.
        ArtRandom rnd(8);
        for (int i = 0; i < 14; ++i) {
            double x = rnd.next() * w, y = h * 0.7 + rnd.next() * h * 0.28;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 5, y - 2, x + 10, y + 2, x + 16, y);
            setRgb(cr, 0xffe060, 1, 0.8);
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
        }
        glow(cr, w * 0.5, h * 0.85, w * 0.7, 0xff5010, 0.45);
        pithHat(cr, w * 0.55, h * 0.8, 0.8);
        smoke(cr, 9, w * 0.55, h * 0.78, h * 0.35, 0x2a2020);
        for (int i = 0; i < 8; ++i) {
            cairo_arc(cr, w * 0.5 + rnd.range(-20, 20), h * 0.75 - rnd.range(0, 40), 1.2, 0, 2 * M_PI);
            fillPath(cr, 0xffd040);
        }
    } else {
        // The first glow of lava creeping in at the bottom, the explorer among the posts.
        cairo_move_to(cr, 0, h * 0.92);
        cairo_curve_to(cr, w * 0.3, h * 0.88, w * 0.5, h * 0.97, w * 0.7, h * 0.93);
        cairo_line_to(cr, w, h * 0.95);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        noiseFill(cr, 29, 0x8a1a08, 0xffa020, 5);
        cairo_new_path(cr);
        glow(cr, w * 0.5, h, w * 0.5, 0xff5010, 0.35);
        // The explorer faces left and is painted before the posts, so the near posts stand in
        // front of him.
        drawExplorer(cr, w * 0.5, h * 0.84, h * 0.2, ExplorerPose::Walk, true);
    }
    // The two large posts stand near the bottom edge and overlap whatever is behind them; the
    // small one stands further back.
    tikiPost(cr, 4, w * 0.1, h * 0.98, w * 0.15, h * 0.5, p.wall);
    tikiPost(cr, 5, w * 0.9, h * 0.96, w * 0.14, h * 0.44, shade(p.wall, 1.1));
    tikiPost(cr, 6, w * 0.3, h * 0.72, w * 0.08, h * 0.2, shade(p.wall, 0.9));
    torch(cr, w * 0.72, h * 0.62, w * 0.045);
    torch(cr, w * 0.22, h * 0.66, w * 0.045);
    vignette(cr, w, h, 0.5);
}

void mountains(cairo_t* cr, double w, double h, bool lost) {
    const LocalePalette& p = palette("mountains");
    cairo_rectangle(cr, 0, 0, w, h);
    paintGradient(cr, 0, 0, 0, h * 0.55, lost ? shade(p.skyTop, 0.7) : p.skyTop, p.skyBottom);
    // Three mountains are painted farthest first, the haze between the two far ones and the near
    // one.
    mountain(cr, 51, w * 0.75, h * 0.12, h * 0.55, w * 0.55, mix(p.far, p.skyBottom, 0.2), 0xf4f8ff, 0.45);
    mountain(cr, 52, w * 0.22, h * 0.2, h * 0.6, w * 0.45, p.far, 0xf0f4fc, 0.5);
    haze(cr, w, h * 0.45, h * 0.7, p.skyBottom, 0.5);
    mountain(cr, 53, w * 0.55, h * 0.35, h * 0.8, w * 0.6, p.mid, 0xe8f0f8, 0.35);
    // Snowfield in the foreground with the pass's stone walls.
    cairo_move_to(cr, 0, h * 0.72);
    cairo_curve_to(cr, w * 0.3, h * 0.68, w * 0.7, h * 0.76, w, h * 0.7);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    noiseFill(cr, 55, 0xc0d0e4, 0xffffff, 9);
    cairo_new_path(cr);
    // A low wall of the pass, capped with a white band of snow.
    cairo_rectangle(cr, w * 0.08, h * 0.74, w * 0.3, h * 0.05);
    noiseFill(cr, 56, p.wall, p.wallLight, 3);
    cairo_new_path(cr);
    cairo_rectangle(cr, w * 0.08, h * 0.735, w * 0.3, h * 0.012);
    fillPath(cr, 0xffffff);
    for (int i = 0; i < 5; ++i)
        pine(cr, w * (0.05 + i * 0.22), h * (0.72 + (i % 2) * 0.03), h * 0.16, 0x2a4a3a, 0xf4f8ff);
    if (lost) {
        // The avalanche comes down the slope as a rolling cloud and buries the pass; only his
        // ice axe and a glove stick out of the snow.
        ArtRandom rnd(57);
        // Puffs are spread along a diagonal from the upper left down to the lower right. Each
        // one's position along it, t, sets both x and y, so they fall in a rolling line.
        for (int i = 0; i < 40; ++i) {
            double t = rnd.next();
            double x = w * (0.1 + t * 0.9) + rnd.range(-10, 10);
            double y = h * (0.25 + t * 0.55) + rnd.range(-12, 12);
            double r = 8 + rnd.next() * 16;
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            setRgb(cr, mix(0xc8d4e4, 0xffffff, rnd.next()), 1, 0.85);
            cairo_fill(cr);
        }
        cairo_move_to(cr, 0, h * 0.78);
        cairo_curve_to(cr, w * 0.3, h * 0.7, w * 0.6, h * 0.82, w, h * 0.74);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        noiseFill(cr, 58, 0xb8c8dc, 0xffffff, 8);
        cairo_new_path(cr);
        // The ice axe is drawn around its foot in the snow and tilted there by 0.35 radians.
        cairo_save(cr);
        cairo_translate(cr, w * 0.42, h * 0.86);
        cairo_rotate(cr, 0.35);
        cairo_rectangle(cr, -1.5, -26, 3, 26);
        fillPath(cr, 0x6a4a2a);
        cairo_move_to(cr, -8, -26);
        cairo_line_to(cr, 8, -27);
        cairo_line_to(cr, 9, -24);
        cairo_line_to(cr, -7, -23);
        cairo_close_path(cr);
        fillPath(cr, 0x9aa4b0);
        cairo_restore(cr);
        reachingHand(cr, w * 0.62, h * 0.88, h * 0.1, Explorer::kShirt, true);
        pithHat(cr, w * 0.78, h * 0.92, 0.55);
        // The falling flakes continue from the same generator as the avalanche puffs.
        for (int i = 0; i < 60; ++i) {
            cairo_arc(cr, rnd.next() * w, rnd.next() * h, rnd.range(0.6, 1.6), 0, 2 * M_PI);
            setRgb(cr, 0xffffff, 1, 0.9);
            cairo_fill(cr);
        }
    } else {
        drawExplorer(cr, w * 0.58, h * 0.9, h * 0.2, ExplorerPose::Walk);
        // A plume of snow already sliding off the upper slope, growing as it comes down.
        ArtRandom rnd(59);
        for (int i = 0; i < 26; ++i) {
            const double t = rnd.next();
            // Puffs further along t are lower, further right and can be larger: up to 9 pixels
            // against 2 at the top.
            cairo_arc(cr, w * (0.6 + t * 0.3) + rnd.range(-4, 4), h * (0.28 + t * 0.16) + rnd.range(-4, 4),
                      2 + t * 7 * rnd.next(), 0, 2 * M_PI);
            setRgb(cr, mix(0xd8e4f4, 0xffffff, rnd.next()), 1, 0.85);
            cairo_fill(cr);
        }
        for (int i = 0; i < 40; ++i) {
            cairo_arc(cr, rnd.next() * w, rnd.next() * h, rnd.range(0.5, 1.3), 0, 2 * M_PI);
            setRgb(cr, 0xffffff, 1, 0.8);
            cairo_fill(cr);
        }
    }
    vignette(cr, w, h, 0.4);
}

void temple(cairo_t* cr, double w, double h, bool lost) {
    const LocalePalette& p = palette("temple");
    cairo_rectangle(cr, 0, 0, w, h);
    paintGradient(cr, 0, 0, 0, h, p.skyTop, p.skyBottom);
    // The far wall with a doorway and carvings of the flood.
    blockWall(cr, 61, 0, h * 0.1, w, h * 0.55, w * 0.16, h * 0.05, shade(p.far, 0.8));
    cairo_move_to(cr, w * 0.38, h * 0.65);
    cairo_line_to(cr, w * 0.38, h * 0.35);
    cairo_arc(cr, w * 0.5, h * 0.35, w * 0.12, M_PI, 2 * M_PI);
    cairo_line_to(cr, w * 0.62, h * 0.65);
    cairo_close_path(cr);
    fillPath(cr, 0x0a0806);
    // The doorway's glow takes the flood's light in the lost picture.
    glow(cr, w * 0.5, h * 0.45, w * 0.2, lost ? p.floodLight : p.light, 0.35);
    // Floor in perspective.
    cairo_move_to(cr, 0, h * 0.65);
    cairo_line_to(cr, w, h * 0.65);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    noiseFill(cr, 63, shade(p.floor, 0.45), shade(p.floor, 0.8), 6);
    cairo_new_path(cr);
    setRgb(cr, 0x000000, 1, 0.3);
    cairo_set_line_width(cr, 1);
    // Thirteen lines fan from points on the horizon at 0.65 h to points five times as spread at
    // the bottom. Crossed with four bands that get further apart toward the viewer, they form
    // perspective tiles.
    for (int i = -6; i <= 6; ++i) {
        cairo_move_to(cr, w * 0.5 + i * w * 0.06, h * 0.65);
        cairo_line_to(cr, w * 0.5 + i * w * 0.3, h);
    }
    for (double y : {0.69, 0.75, 0.83, 0.93}) {
        cairo_move_to(cr, 0, h * y);
        cairo_line_to(cr, w, h * y);
    }
    cairo_stroke(cr);
    // Light falling through a gap in the roof.
    lightShaft(cr, w * 0.42, w * 0.56, 0, w * 0.1, h * 0.95, p.light, lost ? 0.12 : 0.3);
    // Columns: two pairs, the nearer ones larger.
    column(cr, w * 0.24, h * 0.12, h * 0.68, w * 0.09, p.mid);
    column(cr, w * 0.76, h * 0.12, h * 0.68, w * 0.09, p.mid);
    column(cr, w * 0.06, 0, h * 0.9, w * 0.16, shade(p.mid, 0.9));
    column(cr, w * 0.94, 0, h * 0.9, w * 0.16, shade(p.mid, 0.9));
    if (lost) {
        // The ghosts rise from the floor like a tide and carry him off: a fading figure in a
        // whirl of pale shapes.
        haze(cr, w, h * 0.55, h * 1.05, p.floodLight, 0.45);
        // The figure is drawn into a group and painted at 45 % opacity as one layer, so its
        // overlapping parts do not show through each other.
        cairo_push_group(cr);
        drawExplorer(cr, w * 0.5, h * 0.78, h * 0.24, ExplorerPose::Reach);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45);
        ArtRandom rnd(64);
        // Nine ghosts sit 40 degrees apart on an ellipse around him, each leaning by the cosine of
        // its angle.
        for (int i = 0; i < 9; ++i) {
            double a = i * 2 * M_PI / 9;
            ghost(cr, w * 0.5 + std::cos(a) * w * 0.3, h * 0.62 + std::sin(a) * h * 0.12, w * rnd.range(0.1, 0.16), 0.9,
                  p.floodLight, std::cos(a) * 0.4);
        }
        ghost(cr, w * 0.5, h * 0.52, w * 0.2, 0.8, p.floodLight, 0);
    } else {
        drawExplorer(cr, w * 0.46, h * 0.86, h * 0.22, ExplorerPose::Stand);
        torch(cr, w * 0.52, h * 0.67, w * 0.03);
        ghost(cr, w * 0.55, h * 0.4, w * 0.09, 0.55, p.floodLight, 0.2);
        ghost(cr, w * 0.36, h * 0.5, w * 0.06, 0.35, p.floodLight, -0.3);
    }
    vignette(cr, w, h, 0.65);
}

void prison(cairo_t* cr, double w, double h, bool lost) {
    const LocalePalette& p = palette("prison");
    cairo_rectangle(cr, 0, 0, w, h);
    paintGradient(cr, 0, 0, 0, h * 0.4, p.skyTop, p.skyBottom);
    // Moon over the yard wall, a watchtower and the high wall.
    glow(cr, w * 0.72, h * 0.1, w * 0.3, p.light, 0.4);
    cairo_arc(cr, w * 0.72, h * 0.1, w * 0.07, 0, 2 * M_PI);
    fillPath(cr, 0xf0f4ff);
    blockWall(cr, 71, 0, h * 0.25, w, h * 0.38, w * 0.14, h * 0.045, p.far);
    cairo_rectangle(cr, w * 0.1, h * 0.08, w * 0.2, h * 0.2);
    noiseFill(cr, 72, shade(p.far, 0.6), p.far, 4);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.07, h * 0.09);
    cairo_line_to(cr, w * 0.2, h * 0.02);
    cairo_line_to(cr, w * 0.33, h * 0.09);
    cairo_close_path(cr);
    fillPath(cr, shade(p.near, 1.2));
    cairo_rectangle(cr, w * 0.17, h * 0.13, w * 0.06, h * 0.05);
    fillPath(cr, 0xffd880);
    // A search light sweeping the yard from the tower.
    lightShaft(cr, w * 0.18, w * 0.22, h * 0.16, w * 0.45, h * 0.62, p.light, lost ? 0.12 : 0.22);
    // The yard: cobbles.
    cairo_rectangle(cr, 0, h * 0.63, w, h * 0.37);
    noiseFill(cr, 73, shade(p.floor, 0.55), p.floor, 3);
    cairo_new_path(cr);
    // The cobble outlines and then the rats of either picture all draw on this one generator.
    ArtRandom rnd(74);
    for (int i = 0; i < 60; ++i) {
        double x = rnd.next() * w, y = h * 0.64 + rnd.next() * h * 0.36;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, 0.55);
        cairo_arc(cr, 0, 0, 3 + rnd.next() * 3, 0, 2 * M_PI);
        cairo_restore(cr);
        setRgb(cr, 0x000000, 1, 0.25);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    if (lost) {
        // The rats have swarmed the yard; his lantern lies on its side and his hat among them.
        pithHat(cr, w * 0.5, h * 0.78, 0.7);
        cairo_rectangle(cr, w * 0.28, h * 0.8, 10, 7);
        fillPath(cr, 0x3a3020);
        glow(cr, w * 0.3, h * 0.82, 18, 0xffc060, 0.5);
        for (int i = 0; i < 26; ++i) {
            double x = w * rnd.range(0.05, 0.95), y = h * rnd.range(0.66, 0.98);
            rat(cr, x, y, w * rnd.range(0.07, 0.11), rnd.next() < 0.5, mix(p.flood, p.floodLight, rnd.next() * 0.6));
        }
    } else {
        drawExplorer(cr, w * 0.52, h * 0.82, h * 0.2, ExplorerPose::Walk, true);
        for (int i = 0; i < 4; ++i)
            rat(cr, w * (0.12 + i * 0.08), h * (0.9 + (i % 2) * 0.04), w * 0.08, false, p.floodLight);
    }
    // The bars of the cell the picture looks out from.
    bars(cr, w * 0.04, w * 0.96, 0, h, 5, p.wallLight);
    vignette(cr, w, h, 0.6);
}

// The explorer's map: a maze in ink on old paper, his path dotted to the exit, a compass rose.
void generic(cairo_t* cr, double w, double h, bool) {
    cairo_rectangle(cr, 0, 0, w, h);
    noiseFill(cr, 81, 0xc8a870, 0xf4e4b8, 14);
    cairo_new_path(cr);
    // A small maze, carved by a depth-first walk with the fixed generator.
    const int cols = 7, rows = 9;
    // The cell size fits the maze within the width less 20 and the height less 70, leaving room
    // for the compass. A 256 x 320 picture gets min(33.7, 27.8) = 27.8.
    const double cell = std::min((w - 20) / cols, (h - 70) / rows);
    const double ox = (w - cell * cols) / 2, oy = 14;
    const std::vector<int> walls = carveMaze(cols, rows, 82);
    ArtRandom rnd(83);
    setRgb(cr, 0x4a2a14, 1, 0.85);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            int wl = walls[size_t(y * cols + x)];
            double x0 = ox + x * cell, y0 = oy + y * cell;
            // Bits 1 and 8 draw each cell's top and left walls. Bits 4 and 2, bottom and right,
            // are drawn only on the last row and column, so a wall shared by two cells is drawn
            // once.
            if (wl & 1) {
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x0 + cell, y0);
            }
            if (wl & 8) {
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x0, y0 + cell);
            }
            if (y == rows - 1 && (wl & 4)) {
                cairo_move_to(cr, x0, y0 + cell);
                cairo_line_to(cr, x0 + cell, y0 + cell);
            }
            if (x == cols - 1 && (wl & 2)) {
                cairo_move_to(cr, x0 + cell, y0);
                cairo_line_to(cr, x0 + cell, y0 + cell);
            }
        }
    cairo_stroke(cr);
    // Water washing in from the top-left corner, in blue wash.
    cairo_pattern_t* wash = cairo_pattern_create_radial(ox, oy, 0, ox, oy, cell * 5);
    cairo_pattern_add_color_stop_rgba(wash, 0, 0.2, 0.45, 0.75, 0.55);
    cairo_pattern_add_color_stop_rgba(wash, 1, 0.2, 0.45, 0.75, 0);
    cairo_set_source(cr, wash);
    cairo_rectangle(cr, ox, oy, cell * cols, cell * rows);
    cairo_fill(cr);
    cairo_pattern_destroy(wash);
    // The far corner marked with a red cross.
    const double ex = ox + (cols - 0.5) * cell, ey = oy + (rows - 0.5) * cell;
    setRgb(cr, 0xb02010);
    cairo_set_line_width(cr, 2.6);
    cairo_move_to(cr, ex - cell * 0.3, ey - cell * 0.3);
    cairo_line_to(cr, ex + cell * 0.3, ey + cell * 0.3);
    cairo_move_to(cr, ex + cell * 0.3, ey - cell * 0.3);
    cairo_line_to(cr, ex - cell * 0.3, ey + cell * 0.3);
    cairo_stroke(cr);
    // Compass rose below the maze.
    const double rx = w * 0.5, ry = h - 30, rr = 22;
    // Eight points start straight up at -90 degrees and go round in 45-degree steps, the even ones
    // full length and the odd ones 0.6. Each point is two half-triangles, one dark and one light;
    // the first, pointing up, has its dark half red.
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 - M_PI / 2;
        double len = i % 2 == 0 ? rr : rr * 0.6;
        cairo_move_to(cr, rx, ry);
        cairo_line_to(cr, rx + std::cos(a - 0.25) * len * 0.3, ry + std::sin(a - 0.25) * len * 0.3);
        cairo_line_to(cr, rx + std::cos(a) * len, ry + std::sin(a) * len);
        cairo_close_path(cr);
        fillPath(cr, i == 0 ? 0xb02010 : 0x4a2a14);
        cairo_move_to(cr, rx, ry);
        cairo_line_to(cr, rx + std::cos(a + 0.25) * len * 0.3, ry + std::sin(a + 0.25) * len * 0.3);
        cairo_line_to(cr, rx + std::cos(a) * len, ry + std::sin(a) * len);
        cairo_close_path(cr);
        fillPath(cr, 0xe8d4a0);
    }
    cairo_arc(cr, rx, ry, rr * 0.8, 0, 2 * M_PI);
    setRgb(cr, 0x4a2a14);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Stains and worn edges.
    for (int i = 0; i < 3; ++i) {
        // The stains continue from the generator that fed nothing else in this scene, after its
        // creation above.
        double sx = rnd.next() * w, sy = rnd.next() * h;
        glow(cr, sx, sy, 12 + rnd.next() * 14, 0x8a6030, 0.2);
    }
    vignette(cr, w, h, 0.45);
}

// ---------------------------------------------------------------------------------------------
// Splash and game over

// A maze seen from above at an angle, walls standing up from the floor, the flood pouring in
// from the near corner. The maze is carved with the fixed generator.
void isoMaze(cairo_t* cr, double cx, double cy, double cell, int n, double wallH, int floodCells, uint32_t seed) {
    // Carves an n x n maze and paints the floor, the flooded cells, the walls and the foam, in
    // that order.
    const std::vector<int> walls = carveMaze(n, n, seed);
    // Cells by their distance from the start, for the flood.
    const std::vector<int> dist = floodDistances(walls, n, n);
    // Projection: maze (u, v) in cells to the picture, the maze standing as a diamond.
    auto px = [&](double u, double v) { return cx + (u - v) * cell * 0.9; };
    auto py = [&](double u, double v, double z) { return cy + (u + v) * cell * 0.5 - z; };
    auto quad = [&](double u0, double v0, double u1, double v1, double z) {
        cairo_move_to(cr, px(u0, v0), py(u0, v0, z));
        cairo_line_to(cr, px(u1, v0), py(u1, v0, z));
        cairo_line_to(cr, px(u1, v1), py(u1, v1, z));
        cairo_line_to(cr, px(u0, v1), py(u0, v1, z));
        cairo_close_path(cr);
    };
    // Floor and its shadowed rim.
    cairo_move_to(cr, px(0, n), py(0, n, 0));
    cairo_line_to(cr, px(n, n), py(n, n, 0));
    cairo_line_to(cr, px(n, 0), py(n, 0, 0));
    cairo_line_to(cr, px(n, 0), py(n, 0, -cell * 0.8));
    cairo_line_to(cr, px(n, n), py(n, n, -cell * 0.8));
    cairo_line_to(cr, px(0, n), py(0, n, -cell * 0.8));
    cairo_close_path(cr);
    fillPath(cr, 0x3a2a1a);
    quad(0, 0, n, n, 0);
    noiseFill(cr, seed + 1, 0x7a6a48, 0xb8a478, cell * 0.8);
    cairo_new_path(cr);
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) {
            int d = dist[size_t(v * n + u)];
            // Cells out of reach of the flood (negative distance) or beyond the front are left
            // dry. Colour runs from the front's lighter blue at distance 0 to the darker one at
            // the front.
            if (d < 0 || d > floodCells) continue;
            quad(u, v, u + 1, v + 1, 0);
            double t = double(d) / double(floodCells);
            setRgb(cr, mix(0x2a8ad8, 0x1a5a9a, t), 1, 0.92);
            cairo_fill(cr);
        }
    // Walls, drawn back to front so nearer walls hide farther ones: a top face and a lit side.
    const uint32_t top = 0x8a9a6a, sideLight = 0x5a6a42, sideDark = 0x3a4a2a;
    auto wallBlock = [&](double u0, double v0, double u1, double v1) {
        const double z = wallH;
        // South-facing side (towards the viewer on the left) and east-facing side (right).
        cairo_move_to(cr, px(u0, v1), py(u0, v1, 0));
        cairo_line_to(cr, px(u1, v1), py(u1, v1, 0));
        cairo_line_to(cr, px(u1, v1), py(u1, v1, z));
        cairo_line_to(cr, px(u0, v1), py(u0, v1, z));
        cairo_close_path(cr);
        fillPath(cr, sideLight);
        cairo_move_to(cr, px(u1, v0), py(u1, v0, 0));
        cairo_line_to(cr, px(u1, v1), py(u1, v1, 0));
        cairo_line_to(cr, px(u1, v1), py(u1, v1, z));
        cairo_line_to(cr, px(u1, v0), py(u1, v0, z));
        cairo_close_path(cr);
        fillPath(cr, sideDark);
        quad(u0, v0, u1, v1, z);
        fillPath(cr, top);
    };
    // Each wall extends 0.14 cell past its edge on every side, so walls meeting at a corner
    // overlap.
    const double t = 0.14;
    // s = u + v picks one diagonal at a time, from the far top corner down to the near one. Nearer
    // blocks are painted later and cover farther ones.
    for (int s = 0; s <= 2 * n; ++s)
        for (int v = 0; v <= n; ++v) {
            int u = s - v;
            if (u < 0 || u > n) continue;
            // The wall segments along the north edge (v) and west edge (u) of cell (u, v).
            bool north = u < n && (v == n || (walls[size_t(v * n + u)] & 1));
            bool west = v < n && (u == n || (walls[size_t(v * n + u)] & 8));
            if (v == n && u < n) north = true;
            if (u == n && v < n) west = true;
            if (north) wallBlock(u - t, v - t, u + 1 + t, v + t);
            if (west) wallBlock(u - t, v - t, u + t, v + 1 + t);
        }
    // Foam where the flood front meets dry floor.
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u)
            if (dist[size_t(v * n + u)] == floodCells) {
                cairo_arc(cr, px(u + 0.5, v + 0.5), py(u + 0.5, v + 0.5, 0), cell * 0.25, 0, 2 * M_PI);
                setRgb(cr, 0xd8f0ff, 1, 0.7);
                cairo_fill(cr);
            }
}

void splash(cairo_t* cr, double w, double h, const std::string& caption) {
    std::string title = caption, motto;
    // Everything before the first newline is the title and the rest is the motto; with no newline
    // the whole caption is the title and there is no motto.
    if (size_t nl = caption.find('\n'); nl != std::string::npos) {
        title = caption.substr(0, nl);
        motto = caption.substr(nl + 1);
    }
    const LocalePalette& j = palette("jungle");
    cairo_rectangle(cr, 0, 0, w, h);
    paintGradient(cr, 0, 0, 0, h, 0x1a3a4a, 0x6a9a7a);
    glow(cr, w * 0.5, h * 0.05, w * 0.7, 0xfff0b0, 0.35);
    ridge(cr, 91, w, h, h * 0.42, h * 0.05, 40, mix(j.far, 0x6a9a7a, 0.4));
    for (int i = 0; i < 7; ++i)
        jungleTree(cr, 92 + i, w * (0.02 + i * 0.16), h * 0.55, h * 0.35, 0x3a3020, mix(j.far, 0x6a9a7a, 0.1));
    haze(cr, w, h * 0.4, h * 0.7, 0xa0c8a0, 0.35);
    // The flood pours into the maze at its far corner, falling from the jungle behind it.
    const double fallX = w * 0.5, fallTop = h * 0.2, fallBottom = h * 0.4;
    cairo_move_to(cr, fallX - 10, fallTop);
    cairo_curve_to(cr, fallX - 12, fallTop + 20, fallX - 14, fallBottom - 10, fallX - 16, fallBottom);
    cairo_line_to(cr, fallX + 16, fallBottom);
    cairo_curve_to(cr, fallX + 14, fallBottom - 10, fallX + 12, fallTop + 20, fallX + 10, fallTop);
    cairo_close_path(cr);
    noiseFill(cr, 97, 0x2a78c8, 0xc8ecff, 5);
    cairo_new_path(cr);
    // An 11 x 11 maze of 18-pixel cells with walls 9 pixels high, flooded 34 cells deep, drawn
    // under the waterfall's foot so the fall seems to pour into it.
    isoMaze(cr, w * 0.5, h * 0.4, 18, 11, 9, 34, 95);
    for (int i = 0; i < 10; ++i) {
        // Each drop takes a fresh generator seeded by its index.
        ArtRandom spray(200 + uint32_t(i));
        cairo_arc(cr, fallX + spray.range(-22, 22), fallBottom + spray.range(-6, 6), spray.range(2, 5), 0, 2 * M_PI);
        setRgb(cr, 0xe8f8ff, 1, 0.8);
        cairo_fill(cr);
    }
    drawExplorer(cr, w * 0.47, h * 0.78, 34, ExplorerPose::Walk);
    // Foreground leaves and vines frame the picture.
    for (int i = 0; i < 5; ++i) vine(cr, 96 + i, w * (0.04 + i * 0.23), -2, h * (0.12 + (i % 2) * 0.1), j.mid);
    leaf(cr, -6, h * 1.0, w * 0.3, -0.6, j.near);
    leaf(cr, -6, h * 0.9, w * 0.22, -1.0, shade(j.near, 1.3));
    leaf(cr, w + 6, h * 0.98, w * 0.28, M_PI + 0.6, shade(j.near, 1.15));
    leaf(cr, w + 6, h * 0.86, w * 0.2, M_PI + 1.0, j.near);
    vignette(cr, w, h, 0.5);
    // The title in display lettering: carved gold with a dark rim, a deep extrusion and a glow.
    cairo_save(cr);
    cairo_select_font_face(cr, kPictureFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const double size = 92;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, title.c_str(), &ext);
    const double tx = (w - ext.x_advance) / 2, ty = h * 0.27;
    glow(cr, w / 2, ty - size * 0.3, w * 0.45, 0x000000, 0.45);
    // Nine copies of the title, each 0.6 right and 0.9 down from the one before, are painted
    // farthest first. i = 9 takes the darkest colour and nearer copies lighten, forming a deep
    // extrusion.
    for (int i = 9; i >= 1; --i) {
        cairo_move_to(cr, tx + i * 0.6, ty + i * 0.9);
        cairo_text_path(cr, title.c_str());
        setRgb(cr, mix(0x2a1204, 0x6a3a10, 1.0 - i / 9.0));
        cairo_fill(cr);
    }
    cairo_move_to(cr, tx, ty);
    cairo_text_path(cr, title.c_str());
    setRgb(cr, 0x1a0a02);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The 6-pixel dark stroke keeps the glyph path so the gold fills the same letters and half the
    // stroke is left showing outside them.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, ty - size * 0.75, 0, ty + size * 0.05);
    cairo_pattern_add_color_stop_rgb(gold, 0.0, 1.0, 0.97, 0.75);
    cairo_pattern_add_color_stop_rgb(gold, 0.45, 0.98, 0.78, 0.25);
    cairo_pattern_add_color_stop_rgb(gold, 0.55, 0.78, 0.48, 0.08);
    cairo_pattern_add_color_stop_rgb(gold, 1.0, 0.95, 0.7, 0.2);
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gold);
    // Water lapping at the letters' feet: a blue band clipped to the glyphs.
    cairo_save(cr);
    // Clipping to the glyphs keeps the blue band only inside the letters; the restores then drop
    // the clip and the font settings.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, ty - size * 0.16, w, size * 0.3);
    cairo_pattern_t* water = cairo_pattern_create_linear(0, ty - size * 0.16, 0, ty + size * 0.1);
    cairo_pattern_add_color_stop_rgba(water, 0, 0.3, 0.7, 1.0, 0.0);
    cairo_pattern_add_color_stop_rgba(water, 0.3, 0.3, 0.7, 1.0, 0.85);
    cairo_pattern_add_color_stop_rgba(water, 1, 0.1, 0.35, 0.7, 0.95);
    cairo_set_source(cr, water);
    cairo_fill(cr);
    cairo_pattern_destroy(water);
    cairo_restore(cr);
    // The clip took the glyph path, but the path is cleared anyway before the ribbon is built.
    cairo_new_path(cr);
    cairo_restore(cr);
    if (!motto.empty()) {
        // The motto on a ribbon across the bottom.
        const double by = h * 0.9, bw = w * 0.62;
        // The ribbon is 0.62 w wide, its top and bottom edges bowed upward by curves.
        cairo_move_to(cr, w / 2 - bw / 2, by - 14);
        cairo_curve_to(cr, w / 2 - bw / 4, by - 20, w / 2 + bw / 4, by - 20, w / 2 + bw / 2, by - 14);
        cairo_line_to(cr, w / 2 + bw / 2, by + 12);
        cairo_curve_to(cr, w / 2 + bw / 4, by + 6, w / 2 - bw / 4, by + 6, w / 2 - bw / 2, by + 12);
        cairo_close_path(cr);
        cairo_pattern_t* rib = linear(0, by - 18, 0, by + 12, 0xb8402a, 0x6a1a10);
        cairo_set_source(cr, rib);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(rib);
        setRgb(cr, 0x2a0a04);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The motto is drawn with the ribbon's centre as its anchor, in pale letters with a dark
        // outline.
        outlinedText(cr, motto, w / 2, by + 3, 19, 0xfff0d0, 0x3a0a04);
    }
}

void gameOver(cairo_t* cr, double w, double h) {
    // Night over the drowned maze: only the tops of its walls and his hat on the water.
    cairo_rectangle(cr, 0, 0, w, h);
    paintGradient(cr, 0, 0, 0, h * 0.5, 0x0a1020, 0x2a3a5a);
    glow(cr, w * 0.78, h * 0.18, w * 0.25, 0xc8d8ff, 0.5);
    cairo_arc(cr, w * 0.78, h * 0.18, 16, 0, 2 * M_PI);
    fillPath(cr, 0xf0f4ff);
    // A disc in the night colour, offset 6 right and 3 up, bites into the moon to leave a
    // crescent.
    cairo_arc(cr, w * 0.78 + 6, h * 0.18 - 3, 14, 0, 2 * M_PI);
    fillPath(cr, 0x1a2440);
    ArtRandom rnd(101);
    for (int i = 0; i < 40; ++i) {
        cairo_arc(cr, rnd.next() * w, rnd.next() * h * 0.4, rnd.range(0.4, 1.2), 0, 2 * M_PI);
        setRgb(cr, 0xffffff, 1, rnd.range(0.4, 0.9));
        cairo_fill(cr);
    }
    ridge(cr, 102, w, h, h * 0.5, h * 0.05, 40, 0x10182a);
    waterBody(cr, 103, w, h, h * 0.55, 0x1a3a6a, 0x8ab0e0);
    // Moonlight on the water.
    for (int i = 0; i < 10; ++i) {
        // Ten reflection strokes below the moon widen by 4 pixels and fade by 0.05 each row down.
        double y = h * 0.58 + i * h * 0.04, len = 20 + i * 4;
        cairo_rectangle(cr, w * 0.78 - len / 2, y, len, 1.5);
        setRgb(cr, 0xe0e8ff, 1, 0.6 - i * 0.05);
        cairo_fill(cr);
    }
    // Wall tops of the drowned maze, receding.
    for (int i = 0; i < 9; ++i) {
        // Nine wall tops, each lower, longer and thicker than the last, read as nearer.
        double y = h * (0.6 + i * 0.045), x = w * (0.05 + rnd.next() * 0.6), len = 20 + i * 10;
        cairo_rectangle(cr, x, y, len, 2 + i * 0.5);
        setRgb(cr, 0x3a4a3a, 1, 0.9);
        cairo_fill(cr);
    }
    ripples(cr, w * 0.42, h * 0.8, 16, 3, 0xa8c8f0);
    pithHat(cr, w * 0.42, h * 0.79, 1.2);
    // His journal floats open beside the hat.
    cairo_save(cr);
    cairo_translate(cr, w * 0.6, h * 0.88);
    cairo_rotate(cr, -0.15);
    roundedRect(cr, -16, -6, 32, 10, 1.5);
    fillPath(cr, 0x5a2a14);
    roundedRect(cr, -15, -8, 14, 10, 1);
    fillPath(cr, 0xf0e4c0);
    roundedRect(cr, 1, -8, 14, 10, 1);
    fillPath(cr, 0xe8dab0);
    setRgb(cr, 0x6a5a40);
    cairo_set_line_width(cr, 0.6);
    for (int l = 0; l < 3; ++l) {
        cairo_move_to(cr, -13, -6 + l * 2.5);
        cairo_line_to(cr, -3, -6 + l * 2.5);
        cairo_move_to(cr, 3, -6 + l * 2.5);
        cairo_line_to(cr, 13, -6 + l * 2.5);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    ripples(cr, w * 0.6, h * 0.89, 20, 2, 0xa8c8f0);
    vignette(cr, w, h, 0.55);
}

using SceneFn = std::function<void(cairo_t*, double, double, const std::string&)>;

// The table is built on the first call and kept for the program's life. Every entry but splash
// ignores the caption.
const std::map<std::string, SceneFn>& scenes() {
    static const std::map<std::string, SceneFn> kScenes = {
        {"illo_generic", [](cairo_t* c, double w, double h, const std::string&) { generic(c, w, h, false); }},
        {"illo_jungle", [](cairo_t* c, double w, double h, const std::string&) { jungle(c, w, h, false); }},
        {"illo_tiki", [](cairo_t* c, double w, double h, const std::string&) { tiki(c, w, h, false); }},
        {"illo_mountains", [](cairo_t* c, double w, double h, const std::string&) { mountains(c, w, h, false); }},
        {"illo_temple", [](cairo_t* c, double w, double h, const std::string&) { temple(c, w, h, false); }},
        {"illo_prison", [](cairo_t* c, double w, double h, const std::string&) { prison(c, w, h, false); }},
        {"illo_death_jungle", [](cairo_t* c, double w, double h, const std::string&) { jungle(c, w, h, true); }},
        {"illo_death_tiki", [](cairo_t* c, double w, double h, const std::string&) { tiki(c, w, h, true); }},
        {"illo_death_mountains", [](cairo_t* c, double w, double h, const std::string&) { mountains(c, w, h, true); }},
        {"illo_death_temple", [](cairo_t* c, double w, double h, const std::string&) { temple(c, w, h, true); }},
        {"illo_death_prison", [](cairo_t* c, double w, double h, const std::string&) { prison(c, w, h, true); }},
        {"illo_gameover", [](cairo_t* c, double w, double h, const std::string&) { gameOver(c, w, h); }},
        {"splash", [](cairo_t* c, double w, double h, const std::string& cap) { splash(c, w, h, cap); }},
    };
    return kScenes;
}

}  // namespace

// A caller can check this before paintScene, which throws for an unknown name.
bool hasScene(const std::string& name) { return scenes().count(name) > 0; }

void paintScene(cairo_t* cr, const std::string& name, double w, double h, const std::string& caption) {
    auto it = scenes().find(name);
    if (it == scenes().end()) throw std::runtime_error("no scene for picture " + name);
    // The clip and the restore keep the scene's drawing inside w x h and stop its state from
    // reaching the caller's context.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    it->second(cr, w, h, caption);
    cairo_restore(cr);
}

}  // namespace quorvel::tools
