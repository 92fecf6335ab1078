/*
 * Holds the locale palette table and its lookup, hash-based value noise, a depth-first maze carver
 * with a breadth-first flood over its result, and small Cairo drawing helpers. lattice hashes an
 * integer point to [0, 1]; noise blends the four surrounding lattice values with a smoothstep;
 * fractalNoise sums octaves of that. carveMaze and floodDistances share one wall encoding: bit d
 * stands for direction d of the dx/dy tables (0 north, 1 east, 2 south, 3 west). floodDistances
 * only stays inside the grid because carving never opens the outer walls. The Cairo helpers draw
 * on the caller's context, and those that change its clip or font save and restore it.
 */
#include "ArtKit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quorvel::tools {

// Built once on first call; entries follow the struct's field order, and the table's order is the
// game order.
const std::vector<LocalePalette>& localePalettes() {
    static const std::vector<LocalePalette> kPalettes = {
        // name, floor, accent, wall, wall light, flood, flood light, kind, flagstones,
        // sky top, sky bottom, far, mid, near, light
        {"jungle", 0x7a7044, 0x5a5230, 0x1e3a14, 0x5a8a2a, 0x2a6fb0, 0x9ad8f8, "water", false, 0x9cc7a0, 0xe0e8b0,
         0x5f8a5a, 0x2f5a2a, 0x16301a, 0xf4f0b0},
        {"tiki", 0xd3ae6e, 0xb88e52, 0x7a4a22, 0xc08a4a, 0xd8401a, 0xffc030, "lava", false, 0x3a1f4a, 0xf0903a,
         0x6a3a4a, 0x5a2e1a, 0x2a140a, 0xffd070},
        {"mountains", 0x8c939c, 0x6e757e, 0x3a3f4a, 0x76808c, 0xeef4fa, 0xa4b6cc, "snow", false, 0x4a78c0, 0xc8dcf0,
         0x8a9ab8, 0x5a6478, 0x2e3440, 0xffffff},
        {"temple", 0xc8b48a, 0xa08a60, 0x5e4220, 0xb89a5a, 0x2e4a44, 0xbff5d8, "ghost", true, 0x1c1a14, 0x4a3a24,
         0x6e5a3a, 0x9a8054, 0x3a2a16, 0xffe6a0},
        {"prison", 0x5c5856, 0x403c3a, 0x26282c, 0x70747a, 0x3a2c22, 0x9e8062, "rats", true, 0x141a2a, 0x3a4660,
         0x4a4e58, 0x34363c, 0x1a1a1e, 0xc8d8f0},
    };
    return kPalettes;
}

// A linear search that returns the first palette with that name; an unknown name throws
// std::runtime_error.
const LocalePalette& palette(const std::string& name) {
    for (const auto& p : localePalettes())
        if (p.name == name) return p;
    throw std::runtime_error("no palette for locale " + name);
}

namespace {

// Mixes seed, x and y into one 32-bit hash with xor-shift and multiply rounds. It keeps the low 24
// bits and divides by their maximum, so the result lies in [0, 1] and is the same for the same
// seed and point.
double lattice(uint32_t seed, int x, int y) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// Smoothstep: 0 maps to 0, 0.5 to 0.5 and 1 to 1. Its slope is zero at both ends, so neighbouring
// lattice cells meet without a visible crease.
double smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

// floor rather than truncation keeps negative coordinates in the right cell: x = -0.25 gives fx =
// -1 and tx = smooth(0.75) = 0.84375. The result is a bilinear blend of four values in [0, 1], so
// it stays in [0, 1].
double noise(uint32_t seed, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = lattice(seed, ix, iy), b = lattice(seed, ix + 1, iy);
    const double c = lattice(seed, ix, iy + 1), d = lattice(seed, ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Octave o uses seed + 101*o, amplitude 0.5^o and coordinates scaled by 2.03^o. Dividing by the
// summed amplitudes keeps the total in [0, 1]; with 4 octaves the divisor is 1 + 0.5 + 0.25 +
// 0.125 = 1.875.
double fractalNoise(uint32_t seed, double x, double y, int octaves) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(seed + uint32_t(o) * 101u, x, y);
        norm += amp;
        amp *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

// Every cell starts with all four walls (15). The walk always extends from the top of the stack to
// a random unvisited neighbour and backtracks when none is left, so every cell is reached exactly
// once and the passages form a tree. cols and rows must be positive, since cell 0 is marked before
// the loop.
std::vector<int> carveMaze(int cols, int rows, uint32_t seed) {
    std::vector<int> walls(size_t(cols * rows), 15);
    std::vector<bool> seen(size_t(cols * rows), false);
    std::vector<int> stack = {0};
    seen[0] = true;
    ArtRandom rnd(seed);
    const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
    while (!stack.empty()) {
        const int c = stack.back(), x = c % cols, y = c / cols;
        std::vector<int> options;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + dx[d], ny = y + dy[d];
            if (nx >= 0 && ny >= 0 && nx < cols && ny < rows && !seen[size_t(ny * cols + nx)]) options.push_back(d);
        }
        if (options.empty()) {
            stack.pop_back();
            continue;
        }
        // next() is below 1, so the index is always below options.size().
        const int d = options[size_t(rnd.next() * double(options.size()))];
        const int n = (y + dy[d]) * cols + x + dx[d];
        // The wall is cleared on both sides: stepping east (d = 1) clears bit 2 in this cell and
        // bit 8 (west, (1 + 2) % 4 = 3) in the neighbour.
        walls[size_t(c)] &= ~(1 << d);
        walls[size_t(n)] &= ~(1 << ((d + 2) % 4));
        seen[size_t(n)] = true;
        stack.push_back(n);
    }
    return walls;
}

// A breadth-first search from cell 0 that only crosses sides whose wall bit is clear; cells it
// never reaches keep -1. The vector serves as the queue and is never popped, so i walks it in
// order of increasing distance. from[m] is the side of m facing the cell it came from: a step east
// from c stores 3 (west) in m, and cell 0 keeps 0.
std::vector<int> floodDistances(const std::vector<int>& walls, int cols, int rows, std::vector<int>* from) {
    const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
    std::vector<int> dist(size_t(cols * rows), -1);
    if (from) from->assign(size_t(cols * rows), 0);
    std::vector<int> queue = {0};
    dist[0] = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int c = queue[i], x = c % cols, y = c / cols;
        for (int d = 0; d < 4; ++d) {
            if (walls[size_t(c)] & (1 << d)) continue;
            const int m = (y + dy[d]) * cols + x + dx[d];
            if (dist[size_t(m)] < 0) {
                dist[size_t(m)] = dist[size_t(c)] + 1;
                if (from) (*from)[size_t(m)] = (d + 2) % 4;
                queue.push_back(m);
            }
        }
    }
    return dist;
}

// Strokes the segment twice with round caps: first in ink at width + outline, then in colour at
// width. This leaves an ink rim of outline/2 round the whole stroke, ends included.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, uint32_t colour, uint32_t ink,
          double outline) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width + outline);
    setRgb(cr, ink);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, width);
    setRgb(cr, colour);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// Per-channel linear blend with t clamped to [0, 1] and each channel rounded. Mixing 0x000000 with
// 0xFF8000 at 0.5 gives 127.5 -> 128 and 64, so 0x804000.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// The factor itself is not clamped, only each resulting channel: 0x808080 times 2.5 gives 320 per
// channel, clamped to 0xFFFFFF.
uint32_t shade(uint32_t rgb, double factor) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        double c = double((rgb >> shift) & 0xFF) * factor;
        out |= uint32_t(std::clamp(std::lround(c), 0L, 255L)) << shift;
    }
    return out;
}

// Each channel is scaled by s and capped at 1.0; alpha is passed to Cairo unchanged.
void setRgb(cairo_t* cr, uint32_t rgb, double s, double alpha) {
    auto ch = [&](int shift) { return std::min(1.0, double((rgb >> shift) & 0xFF) / 255.0 * s); };
    cairo_set_source_rgba(cr, ch(16), ch(8), ch(0), alpha);
}

// The radius is cut to half the shorter side so that opposite corners never overlap. new_sub_path
// keeps the outline from being joined to a point already on the path. The arcs run top-right,
// bottom-right, bottom-left, top-left in Cairo's y-down space.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

cairo_pattern_t* linear(double x0, double y0, double x1, double y1, uint32_t c0, uint32_t c1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(p, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                         (c & 0xFF) / 255.0);
    };
    stop(0, c0);
    stop(1, c1);
    return p;
}

void noiseFill(cairo_t* cr, uint32_t seed, uint32_t dark, uint32_t light, double scale, double alpha) {
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    x0 = std::floor(x0);
    y0 = std::floor(y0);
    const int w = std::max(1, int(std::ceil(x1 - x0)));
    const int h = std::max(1, int(std::ceil(y1 - y0)));
    cairo_surface_t* tex = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // The surface must be flushed before its pixels are written directly and marked dirty after,
    // or Cairo may use stale contents.
    cairo_surface_flush(tex);
    unsigned char* data = cairo_image_surface_get_data(tex);
    const int stride = cairo_image_surface_get_stride(tex);
    for (int y = 0; y < h; ++y) {
        // RGB24 pixels are native-endian 32-bit words with the top byte unused, which is the
        // 0xRRGGBB layout that mix returns.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            double n = fractalNoise(seed, (x0 + x) / scale, (y0 + y) / scale, 4);
            row[x] = mix(dark, light, (n - 0.2) / 0.6);
        }
    }
    cairo_surface_mark_dirty(tex);
    cairo_save(cr);
    cairo_set_source_surface(cr, tex, x0, y0);
    // clip_preserve keeps the current path for the caller, while restore drops the clip and the
    // texture source.
    cairo_clip_preserve(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(tex);
}

void vignette(cairo_t* cr, double w, double h, double strength) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.3, w / 2, h / 2, std::hypot(w, h) * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

// Centres on the advance width, then paints three layers: a 35% black shadow offset by 5% and 7%
// of the size, the outline stroke at size/9 (at least 1), and the fill. At size 36 the shadow
// shifts by 1.8, 2.52 and the outline is 4 wide.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double y, double size, uint32_t fill,
                  uint32_t outline, bool serif) {
    cairo_save(cr);
    cairo_select_font_face(cr, serif ? kPictureFont : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    const double x = cx - ext.x_advance / 2;
    // Clears any path the caller left, so the shadow fill covers only the text.
    cairo_new_path(cr);
    cairo_move_to(cr, x + size * 0.05, y + size * 0.07);
    cairo_text_path(cr, text.c_str());
    setRgb(cr, 0x000000, 1, 0.35);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    setRgb(cr, outline);
    cairo_set_line_width(cr, std::max(1.0, size / 9));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // stroke_preserve keeps the glyph outlines so the fill below uses the same path; drawing the
    // fill last puts it over the inner half of the stroke.
    cairo_stroke_preserve(cr);
    setRgb(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace quorvel::tools
