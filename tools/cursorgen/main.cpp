// cursorgen: draws the game's three mouse cursors and writes them as cursor files.
//   cursorgen <output dir> [<png dir>]
// writes <output dir>/media/cursors/{default,go,stop}.qxc, and PNG copies when a png dir is given.
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>

#include "tessara/util/DataOutputStream.h"

namespace {

constexpr int kSize = 32;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};
// Dark outlines keep every cursor visible on parchment and on dark pictures alike.
constexpr Rgb kOutline{0.20, 0.09, 0.03};
constexpr Rgb kParchment{0.98, 0.93, 0.80};
constexpr Rgb kGreen{0.16, 0.62, 0.22};
constexpr Rgb kRed{0.80, 0.12, 0.10};
constexpr Rgb kWhite{1.0, 1.0, 1.0};

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// The pointer: an arrow whose tip is the hot spot.
void drawArrow(cairo_t* cr) {
    cairo_move_to(cr, 1.5, 1.5);
    cairo_line_to(cr, 1.5, 23.5);
    cairo_line_to(cr, 7.0, 18.0);
    cairo_line_to(cr, 11.0, 27.0);
    cairo_line_to(cr, 15.0, 25.2);
    cairo_line_to(cr, 11.0, 16.5);
    cairo_line_to(cr, 18.5, 16.5);
    cairo_close_path(cr);
    set(cr, kParchment);
    cairo_fill_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

void disc(cairo_t* cr, Rgb fill) {
    cairo_arc(cr, 16, 16, 12.5, 0, 2 * kPi);
    set(cr, fill);
    cairo_fill_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // A light rim inside the outline lifts the disc off dark ground.
    cairo_arc(cr, 16, 16, 10.8, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// "Go": a green disc with a white arrow heading on; the hot spot is its centre.
void drawGo(cairo_t* cr) {
    disc(cr, kGreen);
    cairo_move_to(cr, 8.5, 13.5);
    cairo_line_to(cr, 15.0, 13.5);
    cairo_line_to(cr, 15.0, 9.0);
    cairo_line_to(cr, 23.5, 16.0);
    cairo_line_to(cr, 15.0, 23.0);
    cairo_line_to(cr, 15.0, 18.5);
    cairo_line_to(cr, 8.5, 18.5);
    cairo_close_path(cr);
    set(cr, kWhite);
    cairo_fill_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// "Stop": a red no-entry disc with a white bar; the hot spot is its centre.
void drawStop(cairo_t* cr) {
    disc(cr, kRed);
    cairo_rectangle(cr, 8.0, 13.5, 16.0, 5.0);
    set(cr, kWhite);
    cairo_fill_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

struct Cursor {
    const char* name;
    int hotX;
    int hotY;
    std::function<void(cairo_t*)> draw;
};

void writeCursor(const Cursor& c, const std::string& outDir, const std::string& pngDir) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(s);
    c.draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);

    const std::string path = outDir + "/media/cursors/" + c.name + ".qxc";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + path);
    quorvel::tessara::util::DataOutputStream out(file);
    out.writeInt(kSize);
    out.writeInt(kSize);
    out.writeInt(c.hotX);
    out.writeInt(c.hotY);
    out.writeInt(kSize * kSize);
    // Rows from the top, each pixel 0xRRGGBBAA with straight alpha, as the platform cursor takes it.
    for (int y = 0; y < kSize; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
        for (int x = 0; x < kSize; ++x) {
            const uint32_t argb = row[x];
            const uint32_t a = argb >> 24;
            auto un = [a](uint32_t v) { return a == 0 ? 0u : std::min(255u, (v * 255 + a / 2) / a); };
            const uint32_t r = un((argb >> 16) & 0xFF), g = un((argb >> 8) & 0xFF), b = un(argb & 0xFF);
            out.writeInt(int32_t((r << 24) | (g << 16) | (b << 8) | a));
        }
    }
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
    if (!pngDir.empty()) cairo_surface_write_to_png(s, (pngDir + "/cursor-" + c.name + ".png").c_str());
    cairo_surface_destroy(s);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: cursorgen <output dir> [<png dir>]\n";
        return 2;
    }
    try {
        const std::string outDir = argv[1];
        std::filesystem::create_directories(outDir + "/media/cursors");
        const Cursor cursors[] = {{"default", 1, 1, drawArrow}, {"go", 16, 16, drawGo}, {"stop", 16, 16, drawStop}};
        for (const Cursor& c : cursors) writeCursor(c, outDir, argc == 3 ? argv[2] : "");
        cairo_debug_reset_static_data();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "cursorgen: " << e.what() << "\n";
        return 1;
    }
}
