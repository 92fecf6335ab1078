#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// Shared pieces of the content tools' drawing: colours of each locale, deterministic random
// numbers and noise, and a few Cairo helpers.
namespace quorvel::tools {

// The colours of one locale (0xRRGGBB). The tiles take the ground, wall and flood colours; the
// illustrations take those and the scenery colours, so a locale looks the same on its pages and
// in its maze.
struct LocalePalette {
    std::string name;
    uint32_t floor;
    uint32_t floorAccent;
    uint32_t wall;
    uint32_t wallLight;
    uint32_t flood;
    uint32_t floodLight;
    // How the flood looks: "water", "lava", "snow", "ghost" or "rats".
    std::string floodKind;
    // Floors laid as flagstones rather than bare ground.
    bool flagstones = false;
    uint32_t skyTop = 0;
    uint32_t skyBottom = 0;
    uint32_t far = 0;    // distant scenery
    uint32_t mid = 0;    // middle distance
    uint32_t near = 0;   // foreground
    uint32_t light = 0;  // highlights, lamps, sunlight
};

// The typeface of the words painted into pictures: the one the game's own font is made from, so
// painted words and drawn words match.
inline constexpr const char* kPictureFont = "P052";

// The explorer's colours, the same on his sprite and in the pictures.
struct Explorer {
    static constexpr uint32_t kInk = 0x24140a;
    static constexpr uint32_t kSkin = 0xf0c090;
    static constexpr uint32_t kShirt = 0xc8362a;
    static constexpr uint32_t kTrousers = 0x8a6a42;
    static constexpr uint32_t kBoots = 0x4a2e18;
    static constexpr uint32_t kHat = 0xeedcaa;
    static constexpr uint32_t kBand = 0x6a4a2a;
    static constexpr uint32_t kPack = 0x7a5630;
};

// The five locales in game order: jungle, tiki, mountains, temple, prison.
const std::vector<LocalePalette>& localePalettes();
// The palette of a locale by name; an unknown name fails.
const LocalePalette& palette(const std::string& name);

// A small deterministic generator, so that every build draws the same pictures.
class ArtRandom {
public:
    explicit ArtRandom(uint32_t seed) : mState(seed * 2654435761u + 12345u) {}
    // Uniform in [0, 1).
    double next() {
        mState = mState * 1664525u + 1013904223u;
        return double(mState >> 8) / double(1u << 24);
    }
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t mState;
};

// Smooth value noise in [0, 1], summed over octaves (fractal); the same seed gives the same field.
double noise(uint32_t seed, double x, double y);
double fractalNoise(uint32_t seed, double x, double y, int octaves);

// A maze of cols x rows cells carved by a depth-first walk from cell 0 with the fixed generator.
// Each entry holds the walls still standing round that cell (row-major): 1 north, 2 east, 4 south,
// 8 west.
std::vector<int> carveMaze(int cols, int rows, uint32_t seed);

// Each cell's distance in steps from cell 0 through the open sides of a carved maze, as a flood
// would reach it; `from`, if given, receives the side (0 north .. 3 west) it was reached from.
std::vector<int> floodDistances(const std::vector<int>& walls, int cols, int rows, std::vector<int>* from = nullptr);

// A limb or any thick rounded stroke with a dark outline round it.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, uint32_t colour, uint32_t ink,
          double outline);

// 0xRRGGBB mixed towards 0xRRGGBB by t (0 gives a, 1 gives b).
uint32_t mix(uint32_t a, uint32_t b, double t);
// Each channel times shade, clamped.
uint32_t shade(uint32_t rgb, double factor);

void setRgb(cairo_t* cr, uint32_t rgb, double shade = 1.0, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A linear gradient between two colours along (x0, y0) - (x1, y1); the caller destroys it.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1, uint32_t c0, uint32_t c1);

// Fills the current path (kept) with a noise texture blending dark into light; scale is the
// feature size in pixels, alpha the opacity of the whole.
void noiseFill(cairo_t* cr, uint32_t seed, uint32_t dark, uint32_t light, double scale, double alpha = 1.0);
// Darkens the edges of the whole (w x h) picture.
void vignette(cairo_t* cr, double w, double h, double strength);
// Text with a dark outline and a soft shadow, centred on cx with its baseline at y.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double y, double size, uint32_t fill,
                  uint32_t outline, bool serif = true);

}  // namespace quorvel::tools
