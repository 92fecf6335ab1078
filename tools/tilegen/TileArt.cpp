#include "TileArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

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

// Value noise that wraps every `period` lattice steps, so a tile's texture meets itself at the
// edges and floors laid side by side show no seams.
double wrapNoise(uint32_t seed, double x, double y, int period) {
    auto lattice = [&](int ix, int iy) {
        ix = ((ix % period) + period) % period;
        iy = ((iy % period) + period) % period;
        uint32_t h = seed * 0x9E3779B1u ^ uint32_t(ix) * 0x85EBCA77u ^ uint32_t(iy) * 0xC2B2AE3Du;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return double(h & 0xFFFF) / 65535.0;
    };
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    auto sm = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = sm(x - fx), ty = sm(y - fy);
    const double a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Tileable fractal noise over a tile of `size` pixels: `cells` lattice steps across at the
// coarsest octave.
double tileNoise(uint32_t seed, double x, double y, int size, int cells) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < 3; ++o) {
        const int period = cells << o;
        sum += amp * wrapNoise(seed + uint32_t(o) * 77u, x * period / size, y * period / size, period);
        norm += amp;
        amp *= 0.5;
    }
    return sum / norm;
}

// Sets every pixel of the surface from fn(x, y) -> 0xAARRGGBB (not premultiplied).
void paintPixels(cairo_surface_t* s, const std::function<uint32_t(int, int)>& fn) {
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            uint32_t c = fn(x, y);
            uint32_t a = c >> 24;
            auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
            row[x] = (a << 24) | (pm((c >> 16) & 0xFF) << 16) | (pm((c >> 8) & 0xFF) << 8) | pm(c & 0xFF);
        }
    }
    cairo_surface_mark_dirty(s);
}

uint32_t opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

uint32_t localeSeed(const LocalePalette& p) {
    uint32_t h = 2166136261u;
    for (char c : p.name) h = (h ^ uint32_t(uint8_t(c))) * 16777619u;
    return h;
}

// Molten rock: a few broad plates glowing yellow, hotter towards their middles, each rimmed by a
// red glow where it cools against the dark crust that parts it from the next. The plates are the
// cells of points scattered over the tile, measured round its edges so that they run on into the
// next tile; their borders wander with the noise. Plates and crust are a few texels wide so that
// they still show where a cell is a dozen pixels across. Crust and glow are kept to a quarter of
// the tile: the lava as a whole must stay a saturated yellow to stand off the sand.
uint32_t lavaTexel(const LocalePalette& p, uint32_t seed, int x, int y, int size) {
    constexpr int kPlates = 3;
    std::array<std::array<double, 2>, kPlates> centres{};
    ArtRandom rnd(seed + 3);
    // The centres keep apart (round the edges too) so that no plate is a sliver; after many
    // misses the next point is taken wherever it falls.
    const double apart = size * 0.45;
    for (int i = 0, misses = 0; i < kPlates;) {
        const double cx = rnd.next() * size, cy = rnd.next() * size;
        bool clear = misses > 200;
        for (int j = 0; j < i && !clear; ++j) {
            const double dx = std::remainder(cx - centres[size_t(j)][0], size);
            const double dy = std::remainder(cy - centres[size_t(j)][1], size);
            if (std::hypot(dx, dy) < apart) break;
            clear = j == i - 1;
        }
        if (i == 0 || clear)
            centres[size_t(i++)] = {cx, cy};
        else
            ++misses;
    }
    // The texel's place, pushed about by the noise so that the borders wander.
    const double wx = x + 0.5 + (tileNoise(seed + 21, x, y, size, 4) - 0.5) * 4;
    const double wy = y + 0.5 + (tileNoise(seed + 22, x, y, size, 4) - 0.5) * 4;
    // Every copy of every centre round the tile: the nearest is the texel's plate, and its border
    // with another is where the two lie equally far.
    std::array<std::array<double, 2>, kPlates * 9> points{};
    size_t n = 0;
    for (const auto& c : centres)
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) points[n++] = {c[0] + ox * size - wx, c[1] + oy * size - wy};
    size_t nearest = 0;
    for (size_t i = 1; i < n; ++i)
        if (std::hypot(points[i][0], points[i][1]) < std::hypot(points[nearest][0], points[nearest][1])) nearest = i;
    const double dn = std::hypot(points[nearest][0], points[nearest][1]);
    double edge = size;
    for (size_t i = 0; i < n; ++i) {
        if (i == nearest) continue;
        const double gap = std::hypot(points[i][0] - points[nearest][0], points[i][1] - points[nearest][1]);
        const double di = std::hypot(points[i][0], points[i][1]);
        edge = std::min(edge, (di * di - dn * dn) / (2 * gap));
    }
    const double fine = tileNoise(seed + 9, x, y, size, 8);
    const double crust = 0.45 + fine * 0.4;
    if (edge < crust) return mix(0x3a1008, 0x24100c, fine);
    const double glow = (edge - crust) / 0.6;
    if (glow < 1) return mix(0xe03010, 0xff8c10, glow);
    const double inside = std::clamp((edge - crust - 0.6) / 7.0, 0.0, 1.0);
    const uint32_t plate = mix(0xffe400, p.flood, std::min(1.0, inside * 4));
    return mix(plate, p.floodLight, std::clamp(inside * 1.3 - 0.3 + (fine - 0.5) * 0.6, 0.0, 1.0));
}

// The texture of the locale's flood at pixel (x, y) of a tile: water with light ripples, glowing
// lava plates parted by dark crust, snow with blue shadows, a pale mist of spirits, a dark mass of
// fur.
uint32_t floodTexel(const LocalePalette& p, uint32_t seed, int x, int y, int size) {
    const double n = tileNoise(seed, x, y, size, 4);
    const double fine = tileNoise(seed + 9, x, y, size, 8);
    if (p.floodKind == "water") {
        double band = std::sin((y + n * 10) * 0.55) * 0.5 + 0.5;
        uint32_t c = mix(shade(p.flood, 0.75), p.flood, n);
        if (band > 0.86 && fine > 0.45) c = mix(c, p.floodLight, 0.7);
        return c;
    }
    if (p.floodKind == "lava") return lavaTexel(p, seed, x, y, size);
    if (p.floodKind == "snow") {
        uint32_t c = mix(p.floodLight, p.flood, 0.35 + n * 0.9);
        if (fine > 0.7) c = mix(c, 0xffffff, 0.6);
        return c;
    }
    if (p.floodKind == "ghost") {
        // A swirl of pale green mist over the dark.
        const double swirl = std::sin((x + y) * 0.25 + n * 9) * 0.5 + 0.5;
        return mix(p.flood, p.floodLight, std::clamp(swirl * n * 1.3, 0.0, 1.0));
    }
    // Rats: a dark heaving mass of fur under the rats drawn on top of it.
    return mix(shade(p.flood, 0.7), p.flood, std::clamp(n * 1.2 + fine * 0.3 - 0.2, 0.0, 1.0));
}

// Details drawn over a flood's texture: ghosts' faces, rats' heads and tails.
void floodDetails(cairo_t* cr, const LocalePalette& p, uint32_t seed, double x0, double y0, double w, double h) {
    ArtRandom rnd(seed);
    if (p.floodKind == "ghost") {
        const int count = int(w * h / 260);
        for (int i = 0; i < count; ++i) {
            const double x = x0 + 4 + rnd.next() * std::max(1.0, w - 8), y = y0 + 4 + rnd.next() * std::max(1.0, h - 9);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 3.2, M_PI, 2 * M_PI);
            cairo_line_to(cr, x + 3.2, y + 4.5);
            cairo_line_to(cr, x + 1.1, y + 3.4);
            cairo_line_to(cr, x - 1.1, y + 4.5);
            cairo_line_to(cr, x - 3.2, y + 3.4);
            cairo_close_path(cr);
            setRgb(cr, 0xe8fff4);
            cairo_fill(cr);
            cairo_rectangle(cr, x - 1.8, y - 0.8, 1.1, 1.6);
            cairo_rectangle(cr, x + 0.7, y - 0.8, 1.1, 1.6);
            setRgb(cr, 0x103028);
            cairo_fill(cr);
        }
    } else if (p.floodKind == "rats") {
        const int count = int(w * h / 130);
        for (int i = 0; i < count; ++i) {
            const double x = x0 + 4 + rnd.next() * std::max(1.0, w - 8), y = y0 + 3 + rnd.next() * std::max(1.0, h - 6);
            const double dir = rnd.next() < 0.5 ? -1 : 1;
            // Tail, body with a lighter back, pointed head, pink ear, red eye.
            cairo_new_path(cr);
            cairo_move_to(cr, x - dir * 3.5, y + 0.5);
            cairo_curve_to(cr, x - dir * 6, y + 3, x - dir * 7, y - 1, x - dir * 9, y + 1.5);
            setRgb(cr, 0xd8a090);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 0.6);
            cairo_arc(cr, 0, 0, 4.2, 0, 2 * M_PI);
            cairo_restore(cr);
            setRgb(cr, 0x140c08);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke_preserve(cr);
            setRgb(cr, mix(p.floodLight, 0x6a5a4a, rnd.next() * 0.6));
            cairo_fill(cr);
            cairo_move_to(cr, x + dir * 2.5, y - 2);
            cairo_line_to(cr, x + dir * 7, y + 0.3);
            cairo_line_to(cr, x + dir * 2.5, y + 2);
            cairo_close_path(cr);
            setRgb(cr, shade(p.floodLight, 0.85));
            cairo_fill(cr);
            cairo_arc(cr, x + dir * 2.6, y - 2.2, 1.3, 0, 2 * M_PI);
            setRgb(cr, 0xe8a8a0);
            cairo_fill(cr);
            cairo_rectangle(cr, x + dir * 4.2 - 0.6, y - 1.1, 1.2, 1.2);
            setRgb(cr, 0xff2818);
            cairo_fill(cr);
        }
    } else if (p.floodKind == "snow") {
        for (int i = 0; i < int(w * h / 120); ++i) {
            cairo_arc(cr, x0 + rnd.next() * w, y0 + rnd.next() * h, 0.9 + rnd.next(), 0, 2 * M_PI);
            setRgb(cr, 0xffffff);
            cairo_fill(cr);
        }
    }
}

// The front edge of a flood, along the boundary between (x0, y0) and (x1, y1): foam on water,
// a glowing crust on lava, a bank of snow, wisps of mist, scurrying shadows.
void floodFront(cairo_t* cr, const LocalePalette& p, uint32_t seed, double x0, double y0, double x1, double y1) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    if (len <= 0) return;
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    ArtRandom rnd(seed);
    cairo_new_path(cr);
    for (double t = 0; t <= len; t += 2) {
        const double off = std::sin(t * 0.6 + rnd.next()) * 1.2;
        const double x = x0 + ux * t - uy * off, y = y0 + uy * t + ux * off;
        if (t == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    uint32_t edge = p.floodKind == "water"   ? 0xe8f8ff
                    : p.floodKind == "lava"  ? 0xffff60
                    : p.floodKind == "snow"  ? 0xffffff
                    : p.floodKind == "ghost" ? 0xe0fff0
                                             : shade(p.floodLight, 0.6);
    cairo_set_line_width(cr, p.floodKind == "snow" ? 3 : 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRgb(cr, edge);
    cairo_stroke(cr);
}

// The maze's own shades of the locale's colours. The pictures keep the palette as it is; in the
// maze, where a player follows the walls through 40 cells of 15 pixels, the walls must stand off
// the floor by a contrast of at least 3:1 (mean relative luminance), and once the flood spreads it
// must stand off both, so the three layers take three clearly different colours (a CIEDE2000
// difference of at least 20 between their mean colours). The flood must also stand off the
// explorer's red trail, so that the flooded cells show where it reaches the way he came. Every
// locale gets dark walls on a lighter floor; the mountains' white snow then lies on mid-grey rock
// between slate walls, the temple's spirits are a deep jade, the tiki lava glows a hot yellow
// (red or orange lava would lie too close to the trail or to the sand) and the prison's rats are
// an olive grey-brown (a rusty brown would lie too close to the trail).
LocalePalette mazeColours(const LocalePalette& p) {
    struct Tone {
        const char* name;
        double floor;
        double wall;
        uint32_t flood;  // 0 keeps the palette's flood colours
        uint32_t floodLight;
    };
    static constexpr Tone kTones[] = {{"jungle", 1.35, 0.8, 0, 0},
                                      {"tiki", 1.05, 0.5, 0xfcff00, 0xffff48},
                                      {"mountains", 1.0, 0.5, 0, 0},
                                      {"temple", 1.15, 0.5, 0x063a2c, 0x40c090},
                                      {"prison", 1.9, 0.45, 0x6e6030, 0xa09060}};
    LocalePalette q = p;
    for (const Tone& t : kTones) {
        if (p.name != t.name) continue;
        q.floor = shade(p.floor, t.floor);
        q.floorAccent = shade(p.floorAccent, t.floor);
        q.wall = shade(p.wall, t.wall);
        q.wallLight = shade(p.wallLight, t.wall);
        if (t.flood != 0) {
            q.flood = t.flood;
            q.floodLight = t.floodLight;
        }
    }
    return q;
}

// How far a wall reaches into its cell from the cell's edge.
double wallThickness(int size) { return std::max(4.0, size / 5.5); }

// The open floor of a 32-unit cell that an exit's pictures keep to: clear of the walls on every
// side by a little more than a unit, so that no texel of them lands under a wall even at the
// smallest cells, where one screen pixel holds five texels.
constexpr double kBadgeCell = 32;
const double kOpenLo = wallThickness(int(kBadgeCell)) + 1.2;
const double kOpenHi = kBadgeCell - kOpenLo;

}  // namespace

cairo_surface_t* drawFloor(const LocalePalette& locale, int size, int variant) {
    const LocalePalette p = mazeColours(locale);
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    const uint32_t seed = localeSeed(p) + uint32_t(variant) * 7919u;
    paintPixels(s, [&](int x, int y) {
        const double n = tileNoise(seed, x, y, size, 3);
        const double fine = tileNoise(seed + 1, x, y, size, 8);
        return opaque(mix(shade(p.floorAccent, 0.92), shade(p.floor, 1.06), n * 0.8 + fine * 0.35));
    });
    ArtRandom rnd(seed);
    if (p.flagstones) {
        // Slabs with grout between them, each its own shade, worn at the corners.
        const double h = size / 2.0;
        for (int i = 0; i < 4; ++i) {
            const double x = (i % 2) * h, y = (i / 2) * h;
            roundedRect(cr, x + 1, y + 1, h - 2, h - 2, 2);
            setRgb(cr, i % 3 == variant % 3 ? 0xffffff : 0x000000, 1, 0.08);
            cairo_fill(cr);
        }
        // Faint grout: in a maze of small cells, dark lines between slabs would read as walls.
        setRgb(cr, shade(p.floorAccent, 0.8));
        cairo_rectangle(cr, h - 0.5, 0, 1, size);
        cairo_rectangle(cr, 0, h - 0.5, size, 1);
        cairo_rectangle(cr, 0, 0, size, 1);
        cairo_rectangle(cr, 0, 0, 1, size);
        cairo_fill(cr);
        // Highlights on the slabs' upper edges.
        setRgb(cr, shade(p.floor, 1.2));
        cairo_rectangle(cr, 1, 1, h - 2, 1);
        cairo_rectangle(cr, h + 1, 1, h - 2, 1);
        cairo_rectangle(cr, 1, h + 1, h - 2, 1);
        cairo_rectangle(cr, h + 1, h + 1, h - 2, 1);
        cairo_fill(cr);
        if (variant == 3) {
            // A crack across one slab.
            cairo_move_to(cr, h + 3, h + 4);
            cairo_line_to(cr, h + 8, h + 9);
            cairo_line_to(cr, h + 7, h + 13);
            setRgb(cr, shade(p.floorAccent, 0.5));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    } else if (p.name == "jungle") {
        // Tufts of grass and a few fallen leaves on the earth.
        for (int i = 0; i < 3 + variant; ++i) {
            const double x = 3 + rnd.next() * (size - 6), y = 4 + rnd.next() * (size - 6);
            for (int b = -1; b <= 1; ++b) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + b * 2, y - 3 + std::abs(b));
            }
            setRgb(cr, shade(p.wallLight, 1.0 + rnd.next() * 0.2));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        if (variant % 2 == 1) {
            cairo_save(cr);
            cairo_translate(cr, 8 + rnd.next() * 16, 8 + rnd.next() * 16);
            cairo_rotate(cr, rnd.next() * 3);
            cairo_scale(cr, 1, 0.5);
            cairo_arc(cr, 0, 0, 3, 0, 2 * M_PI);
            cairo_restore(cr);
            setRgb(cr, 0x8a7a2a);
            cairo_fill(cr);
        }
    } else if (p.name == "tiki") {
        // Pebbles and shell bits in the sand.
        for (int i = 0; i < 4 + variant; ++i) {
            const double x = 2 + rnd.next() * (size - 4), y = 2 + rnd.next() * (size - 4);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 0.7);
            cairo_arc(cr, 0, 0, 0.8 + rnd.next() * 1.2, 0, 2 * M_PI);
            cairo_restore(cr);
            setRgb(cr, rnd.next() < 0.3 ? 0xf8f0dc : shade(p.floorAccent, 0.75));
            cairo_fill(cr);
        }
    } else if (p.name == "mountains") {
        // Gravel, and cracks in the rock on some tiles.
        for (int i = 0; i < 6; ++i) {
            cairo_arc(cr, 2 + rnd.next() * (size - 4), 2 + rnd.next() * (size - 4), 0.7 + rnd.next(), 0, 2 * M_PI);
            setRgb(cr, shade(p.floor, rnd.next() < 0.5 ? 0.7 : 1.25));
            cairo_fill(cr);
        }
        if (variant >= 2) {
            // A crack in the rock.
            cairo_move_to(cr, 6 + rnd.next() * 8, 6 + rnd.next() * 6);
            cairo_rel_line_to(cr, 5, 4);
            cairo_rel_line_to(cr, 1, 6);
            setRgb(cr, shade(p.floorAccent, 0.6));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    return finish(s, cr);
}

cairo_surface_t* drawWall(const LocalePalette& locale, int size, int direction) {
    const LocalePalette p = mazeColours(locale);
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    const double t = wallThickness(size);
    // Drawn as the north wall and turned into place, so all four sides share one look; the face
    // towards the cell gets the light edge.
    cairo_translate(cr, size / 2.0, size / 2.0);
    cairo_rotate(cr, direction * M_PI / 2);
    cairo_translate(cr, -size / 2.0, -size / 2.0);
    const uint32_t seed = localeSeed(p) + 31;
    cairo_rectangle(cr, 0, 0, size, t);
    cairo_save(cr);
    cairo_clip(cr);
    if (p.name == "jungle") {
        // A hedge: clumps of leaves.
        setRgb(cr, shade(p.wall, 0.8));
        cairo_paint(cr);
        ArtRandom rnd(seed);
        for (int i = 0; i < 14; ++i) {
            cairo_arc(cr, rnd.next() * size, rnd.next() * t, 1.6 + rnd.next() * 1.4, 0, 2 * M_PI);
            setRgb(cr, mix(p.wall, p.wallLight, rnd.next()));
            cairo_fill(cr);
        }
    } else if (p.name == "tiki") {
        // A palisade of bamboo: segments with knots.
        cairo_pattern_t* g = linear(0, 0, 0, t, shade(p.wallLight, 1.15), shade(p.wall, 0.8));
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        setRgb(cr, shade(p.wall, 0.55));
        for (int i = 0; i <= 4; ++i) cairo_rectangle(cr, i * size / 4.0 - 0.5, 0, 1.5, t);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, t * 0.35, size, 0.8);
        setRgb(cr, shade(p.wallLight, 1.3));
        cairo_fill(cr);
    } else if (p.name == "mountains") {
        // Rough slate, dark against the grey rock floor and the white snow, with a little frost
        // on its crest.
        cairo_pattern_t* g = linear(0, 0, 0, t, shade(p.wallLight, 0.8), shade(p.wall, 0.9));
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        ArtRandom rnd(seed);
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, rnd.next() * size, 0);
            cairo_line_to(cr, rnd.next() * size, t);
        }
        setRgb(cr, shade(p.wall, 0.55));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        for (int i = 0; i < 6; ++i) {
            cairo_arc(cr, rnd.next() * size, 0.6 + rnd.next() * 0.8, 0.5 + rnd.next() * 0.4, 0, 2 * M_PI);
            setRgb(cr, 0xdce6f0);
            cairo_fill(cr);
        }
    } else {
        // Dressed stone blocks (temple) or iron-banded stone (prison).
        cairo_pattern_t* g =
            linear(0, 0, 0, t, shade(p.wallLight, p.name == "temple" ? 1.0 : 1.05), shade(p.wall, 0.85));
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        setRgb(cr, shade(p.wall, 0.45));
        for (int i = 0; i <= 4; ++i) cairo_rectangle(cr, i * size / 4.0 + (direction % 2) * 4 - 0.5, 0, 1, t);
        cairo_fill(cr);
        if (p.name == "prison") {
            cairo_rectangle(cr, 0, t * 0.4, size, 1.4);
            setRgb(cr, 0x50545a);
            cairo_fill(cr);
            for (int i = 0; i < 4; ++i) {
                cairo_arc(cr, i * size / 4.0 + size / 8.0, t * 0.45, 0.9, 0, 2 * M_PI);
                setRgb(cr, 0x9aa0a8);
                cairo_fill(cr);
            }
        } else {
            cairo_rectangle(cr, 0, 0, size, 1);
            setRgb(cr, shade(p.wallLight, 1.5));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    // Outline: the inner face darkest, so walls stand off the floor.
    cairo_rectangle(cr, 0, t - 1, size, 1);
    setRgb(cr, 0x120c06);
    cairo_fill(cr);
    return finish(s, cr);
}

cairo_surface_t* drawFlood(const LocalePalette& locale, int size, int origin, int degree) {
    const LocalePalette p = mazeColours(locale);
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    // The flood enters from the origin side and covers (degree + 1) / 16 of the tile.
    const double f = (degree + 1) / 16.0 * size;
    double x0 = 0, y0 = 0, w = size, h = size;
    switch (origin) {
        case 0:
            h = f;
            break;
        case 1:
            x0 = size - f;
            w = f;
            break;
        case 2:
            y0 = size - f;
            h = f;
            break;
        default:
            w = f;
            break;
    }
    const uint32_t seed = localeSeed(p) + 500;
    paintPixels(s, [&](int x, int y) {
        if (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h) return 0u;
        return opaque(floodTexel(p, seed, x, y, size));
    });
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, w, h);
    cairo_clip(cr);
    // The details stand still while the flood rises over them: the same ones for every degree,
    // each showing once the flood reaches it.
    floodDetails(cr, p, seed + uint32_t(origin), 0, 0, size, size);
    cairo_restore(cr);
    if (degree < 15) {
        // The front stays inside the flood's own part of the tile, a little back from its edge.
        cairo_save(cr);
        cairo_rectangle(cr, x0, y0, w, h);
        cairo_clip(cr);
        const double in = f - 2;
        switch (origin) {
            case 0:
                floodFront(cr, p, seed + uint32_t(degree), 0, in, size, in);
                break;
            case 1:
                floodFront(cr, p, seed + uint32_t(degree), size - in, 0, size - in, size);
                break;
            case 2:
                floodFront(cr, p, seed + uint32_t(degree), 0, size - in, size, size - in);
                break;
            default:
                floodFront(cr, p, seed + uint32_t(degree), in, 0, in, size);
                break;
        }
        cairo_restore(cr);
    }
    return finish(s, cr);
}

cairo_surface_t* drawFlooded(const LocalePalette& locale, int size, int variant) {
    const LocalePalette p = mazeColours(locale);
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    // The same texture as the rising flood, so a cell does not jump when it fills up; the
    // variants differ in their details only.
    const uint32_t seed = localeSeed(p) + 500;
    paintPixels(s, [&](int x, int y) { return opaque(floodTexel(p, seed, x, y, size)); });
    floodDetails(cr, p, seed + 1000 + uint32_t(variant) * 7, 0, 0, size, size);
    return finish(s, cr);
}

cairo_surface_t* drawFloodedOverlay(const LocalePalette& locale, int size, int frame) {
    const LocalePalette p = mazeColours(locale);
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    // Glints that grow and fade: small four-pointed stars in the flood's light colour.
    ArtRandom rnd(uint32_t(500 + frame % 2));
    const double grow = 1.0 + frame * 0.7;
    for (int i = 0; i < 3; ++i) {
        const double x = 5 + rnd.next() * (size - 10), y = 5 + rnd.next() * (size - 10);
        cairo_move_to(cr, x - grow * 1.6, y);
        cairo_line_to(cr, x, y - 0.6);
        cairo_line_to(cr, x + grow * 1.6, y);
        cairo_line_to(cr, x, y + 0.6);
        cairo_close_path(cr);
        cairo_move_to(cr, x, y - grow * 1.6);
        cairo_line_to(cr, x + 0.6, y);
        cairo_line_to(cr, x, y + grow * 1.6);
        cairo_line_to(cr, x - 0.6, y);
        cairo_close_path(cr);
        setRgb(cr, mix(p.floodLight, 0xffffff, 0.5));
        cairo_fill(cr);
    }
    return finish(s, cr);
}

cairo_surface_t* drawExit(int size) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    cairo_scale(cr, size / kBadgeCell, size / kBadgeCell);
    // A round trapdoor in the floor: a stone ring with a gold inlay round a dark shaft, on the
    // open floor between the walls.
    const double c = kBadgeCell / 2, r = c - kOpenLo - 0.6;
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_pattern_t* stone = linear(c - r, c - r, c + r, c + r, 0xb8b0a0, 0x4a4438);
    cairo_set_source(cr, stone);
    cairo_fill(cr);
    cairo_pattern_destroy(stone);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    setRgb(cr, 0x1a1208);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, r * 0.78, 0, 2 * M_PI);
    cairo_pattern_t* shaft = cairo_pattern_create_radial(c, c + 1.5, 0, c, c, r * 0.78);
    cairo_pattern_add_color_stop_rgb(shaft, 0, 0.02, 0.01, 0.0);
    cairo_pattern_add_color_stop_rgb(shaft, 1, 0.2, 0.14, 0.08);
    cairo_set_source(cr, shaft);
    cairo_fill(cr);
    cairo_pattern_destroy(shaft);
    cairo_arc(cr, c, c, r * 0.78, 0, 2 * M_PI);
    setRgb(cr, 0xf0c850);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    return finish(s, cr);
}

namespace {

constexpr uint32_t kInk = 0x140a04;

// Bold outlined text centred on (cx, cy), moved back onto the open floor where it would reach
// over its edge.
void badgeText(cairo_t* cr, const std::string& text, double cx, double cy, double size, uint32_t fill,
               uint32_t outline = kInk) {
    constexpr double kOutline = 1.8;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    const double half = kOutline / 2;
    const double left = std::clamp(cx - ext.width / 2, kOpenLo + half, kOpenHi - half - ext.width);
    const double top = std::clamp(cy - ext.height / 2, kOpenLo + half, kOpenHi - half - ext.height);
    cairo_move_to(cr, left - ext.x_bearing, top - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    setRgb(cr, outline);
    cairo_set_line_width(cr, kOutline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setRgb(cr, fill);
    cairo_fill(cr);
}

void inked(cairo_t* cr, uint32_t fill, double line = 1.2) {
    setRgb(cr, fill);
    cairo_fill_preserve(cr);
    setRgb(cr, kInk);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// A five-pointed star whose points lie on a circle of radius r round (cx, cy).
void star(cairo_t* cr, double cx, double cy, double r, uint32_t fill, bool cracked) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 == 0 ? r : r * 0.48;
        cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    inked(cr, fill);
    if (cracked) {
        cairo_move_to(cr, cx - 1, cy - r);
        cairo_line_to(cr, cx + 1.5, cy - r * 0.3);
        cairo_line_to(cr, cx - 1.5, cy + r * 0.2);
        cairo_line_to(cr, cx + 1, cy + r * 0.7);
        setRgb(cr, kInk);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
}

// A coin lying flat, seen from the side: its rim below its face.
void coin(cairo_t* cr, double cx, double cy, double r, uint32_t fill) {
    for (auto [dy, colour] : {std::pair{1.6, shade(fill, 0.6)}, std::pair{0.0, fill}}) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy + dy);
        cairo_scale(cr, 1, 0.42);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_restore(cr);
        inked(cr, colour, 1.0);
    }
}

void hourglass(cairo_t* cr, double cx, double cy, double h, uint32_t frame, uint32_t sand) {
    const double w = h * 0.62;
    cairo_move_to(cr, cx - w / 2, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy - h / 2);
    cairo_line_to(cr, cx + 1, cy);
    cairo_line_to(cr, cx + w / 2, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy + h / 2);
    cairo_line_to(cr, cx - 1, cy);
    cairo_close_path(cr);
    inked(cr, 0xe8f4ff);
    cairo_move_to(cr, cx - w * 0.3, cy + h / 2 - 1);
    cairo_line_to(cr, cx + w * 0.3, cy + h / 2 - 1);
    cairo_line_to(cr, cx, cy + h * 0.12);
    cairo_close_path(cr);
    setRgb(cr, sand);
    cairo_fill(cr);
    cairo_move_to(cr, cx - w * 0.22, cy - h * 0.3);
    cairo_line_to(cr, cx + w * 0.22, cy - h * 0.3);
    cairo_line_to(cr, cx, cy - h * 0.06);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (double y : {cy - h / 2, cy + h / 2}) {
        cairo_rectangle(cr, cx - w / 2 - 1, y - 1, w + 2, 2);
        inked(cr, frame, 0.8);
    }
}

void door(cairo_t* cr, double cx, double cy, double h, uint32_t wood) {
    const double w = h * 0.62;
    cairo_move_to(cr, cx - w / 2, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy - h / 2 + w / 2);
    cairo_arc(cr, cx, cy - h / 2 + w / 2, w / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + w / 2, cy + h / 2);
    cairo_close_path(cr);
    inked(cr, wood);
    setRgb(cr, shade(wood, 0.6));
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, cx, cy - h / 2 + 1);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx + w * 0.25, cy + h * 0.1, 1, 0, 2 * M_PI);
    setRgb(cr, 0xf0d060);
    cairo_fill(cr);
}

void bolt(cairo_t* cr, double cx, double cy, double h) {
    cairo_move_to(cr, cx + h * 0.12, cy - h / 2);
    cairo_line_to(cr, cx - h * 0.28, cy + h * 0.06);
    cairo_line_to(cr, cx - h * 0.02, cy + h * 0.06);
    cairo_line_to(cr, cx - h * 0.14, cy + h / 2);
    cairo_line_to(cr, cx + h * 0.3, cy - h * 0.1);
    cairo_line_to(cr, cx + h * 0.04, cy - h * 0.1);
    cairo_close_path(cr);
    inked(cr, 0xffe040);
}

// Thick strokes with an ink rim, round-ended: the red cross of a loss, the plus and minus signs.
void inkedStrokes(cairo_t* cr, const std::vector<std::array<double, 4>>& lines, double width, uint32_t colour) {
    for (auto [w, c] : {std::pair{width + 1.8, kInk}, std::pair{width, colour}}) {
        for (const auto& l : lines) {
            cairo_move_to(cr, l[0], l[1]);
            cairo_line_to(cr, l[2], l[3]);
        }
        setRgb(cr, c);
        cairo_set_line_width(cr, w);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// A red cross over whatever was drawn: the sign of a loss.
void crossOut(cairo_t* cr, double cx, double cy, double r) {
    inkedStrokes(cr, {{cx - r, cy - r, cx + r, cy + r}, {cx + r, cy - r, cx - r, cy + r}}, 2.4, 0xe02818);
}

// A bold green "+" (gain) or red "-" (loss) beside coins, large enough to read as a sign and not
// as a dot down to cells of 15 pixels.
void sign(cairo_t* cr, double cx, double cy, bool gain) {
    constexpr double kArm = 2.4;
    if (gain)
        inkedStrokes(cr, {{cx - kArm, cy, cx + kArm, cy}, {cx, cy - kArm, cx, cy + kArm}}, 2.2, 0x50d050);
    else
        inkedStrokes(cr, {{cx - kArm, cy, cx + kArm, cy}}, 2.2, 0xff5040);
}

}  // namespace

cairo_surface_t* drawExitType(int size, int type) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    cairo_scale(cr, size / kBadgeCell, size / kBadgeCell);
    // Each reward is a picture of what it gives: stars multiply the level points, coins add
    // points, the hourglass holds the next flood back, doors are exits, the bolt is speed. Losses
    // use the same shapes, dull and cracked or crossed out, with a red minus; the harsher group
    // stands on a dark red ground. Everything stays on the open floor (kOpenLo to kOpenHi), on the
    // exit's trapdoor; the amounts are as large as that leaves room for.
    constexpr uint32_t kGold = 0xf8c830, kDull = 0xa08a6a, kWood = 0xb07a40;
    const double c = kBadgeCell / 2, open = kOpenHi - kOpenLo;
    const bool harsh = type >= 15 && type <= 18;
    if (harsh) {
        cairo_arc(cr, c, c, open / 2 - 0.5, 0, 2 * M_PI);
        inked(cr, 0x6a0e08, 1.0);
    }
    // A star whose points and rim stay inside the open floor.
    const double starR = (open - 1.2) / 1.902;
    switch (type) {
        case 1:  // x3 points
        case 8:  // x2 points
        {
            // Dark figures on the light star: white ones melt into it once the cell is small.
            const uint32_t metal = type == 1 ? kGold : 0xe8e8f0;
            star(cr, c, kOpenLo + 0.6 + starR, starR, metal, false);
            badgeText(cr, type == 1 ? "x3" : "x2", c, c + 1.5, 9.5, 0x3a1404, mix(metal, 0xffffff, 0.5));
            break;
        }
        case 12:  // x1/2 points
        case 15:  // x1/4 points
            star(cr, c - 2, c - 1.5, open * 0.36, kDull, true);
            badgeText(cr, type == 12 ? "\u00bd" : "\u00bc", kOpenHi, kOpenHi, 10, 0xff8070);
            break;
        case 3:   // +300
        case 7:   // +200
        case 9:   // +100
        case 14:  // -100
        case 16:  // -200
        {
            const bool gain = type == 3 || type == 7 || type == 9;
            const int coins = type == 3 ? 3 : type == 7 || type == 16 ? 2 : 1;
            const double r = 6.4, bottom = kOpenHi - 0.5 - 1.6 - 0.42 * r;
            for (int i = 0; i < coins; ++i) coin(cr, kOpenLo + 0.5 + r, bottom - i * 3.6, r, gain ? kGold : kDull);
            sign(cr, kOpenHi - 4.4, kOpenLo + 4.4, gain);
            break;
        }
        case 2:  // +6 s
        case 5:  // +3 s
            hourglass(cr, kOpenLo + 0.31 * (open - 4) + 1.6, c, open - 4, 0x8a5a2a, 0xf0c060);
            badgeText(cr, type == 2 ? "+6" : "+3", kOpenHi, kOpenHi, 8.5, 0x90ff90);
            break;
        case 4:  // +2 exits
        case 6:  // +1 exit
            door(cr, kOpenLo + 5.6, c, open - 3.2, kWood);
            badgeText(cr, type == 4 ? "+2" : "+1", kOpenHi, kOpenHi, 8.5, 0x90ff90);
            break;
        case 13:  // -1 exit
        case 17:
        case 18:
            // The two harsh ones say the same; an iron door tells the second from the first.
            door(cr, c, c, open - 4, type == 18 ? 0x707880 : shade(kWood, 0.7));
            crossOut(cr, c, c, open / 2 - 3.4);
            break;
        case 10:  // speed
            bolt(cr, c + 1.5, c, open - 1.4);
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, kOpenLo + 1, c - 4 + i * 4);
                cairo_line_to(cr, kOpenLo + 4 - i, c - 4 + i * 4);
            }
            setRgb(cr, 0xffffff);
            cairo_set_line_width(cr, 1.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            break;
        case 11:  // an extra exit with no bonus: an open door, nothing else
            door(cr, c, c, open - 3.2, 0x9a9a9a);
            break;
        default:  // no bonus
            cairo_arc(cr, c, c, 5, 0, 2 * M_PI);
            setRgb(cr, kInk);
            cairo_set_line_width(cr, 3.4);
            cairo_stroke_preserve(cr);
            setRgb(cr, 0xb0b0b0);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            break;
    }
    return finish(s, cr);
}

cairo_surface_t* drawPath(int size, int direction, bool enter) {
    cairo_t* cr;
    cairo_surface_t* s = newSurface(size, size, &cr);
    // Boot prints from the edge to the middle of the cell, left and right in turn; the prints
    // point the way the explorer walked (into the cell when entering, out when leaving). They take
    // a bright shade of his shirt's red, a colour of no locale's floor, so the way back stands off
    // the earth, sand, stone and rock floors alike.
    cairo_translate(cr, size / 2.0, size / 2.0);
    cairo_rotate(cr, direction * M_PI / 2);
    // Now the edge of this piece is up (north); the prints run from y = -size/2 to 0.
    const double heading = enter ? M_PI : 0;  // entering: walking down, from the edge inwards
    for (int i = 0; i < 2; ++i) {
        const double y = -size / 2.0 + size * (0.14 + i * 0.24);
        const double x = ((i + (enter ? 1 : 0)) % 2 == 0 ? -1 : 1) * size * 0.08;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, heading);
        cairo_scale(cr, size / 32.0, size / 32.0);
        // Sole and heel.
        cairo_save(cr);
        cairo_scale(cr, 1, 1.5);
        cairo_arc(cr, 0, -1.2, 1.8, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 2.6, 1.3, 0, 2 * M_PI);
        setRgb(cr, 0x2a1a0c);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke_preserve(cr);
        setRgb(cr, 0xe8342c);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return finish(s, cr);
}

}  // namespace quorvel::tools
