#include "GlyphSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace quorvel::tools {

namespace {

struct Library {
    FT_Library lib = nullptr;
    Library() {
        if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
    }
    ~Library() { FT_Done_FreeType(lib); }
};

struct Face {
    FT_Face face = nullptr;
    Face(FT_Library lib, const std::string& path) {
        if (FT_New_Face(lib, path.c_str(), 0, &face)) throw std::runtime_error("cannot read the font " + path);
    }
    ~Face() { FT_Done_Face(face); }
};

constexpr int kFirst = 32;
constexpr int kCount = 96;
// Code 127 is a control character: it gets no glyph and no width.
constexpr int kLastPrintable = 126;
// Light hinting snaps stems to whole pixels vertically only, which keeps the face's shapes.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;

struct Glyph {
    int advance = 0;
    int left = 0;  // bitmap left relative to the pen
    int top = 0;   // bitmap top above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

std::vector<Glyph> renderGlyphs(FT_Face face, int pixelSize) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize))) throw std::runtime_error("the font has no such size");
    std::vector<Glyph> glyphs(kCount);
    for (int c = kFirst; c <= kLastPrintable; ++c) {
        if (FT_Load_Char(face, FT_ULong(c), kLoadFlags))
            throw std::runtime_error("the font cannot render character " + std::to_string(c));
        FT_GlyphSlot slot = face->glyph;
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) throw std::runtime_error("expected a grey-level glyph");
        Glyph& g = glyphs[size_t(c - kFirst)];
        g.advance = int((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.rows = int(slot->bitmap.rows);
        g.coverage.resize(size_t(g.width) * size_t(g.rows));
        for (int y = 0; y < g.rows; ++y)
            std::copy_n(slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch, g.width,
                        g.coverage.begin() + ptrdiff_t(y) * g.width);
    }
    return glyphs;
}

// Strongest coverage in column x of a glyph's bitmap.
int columnInk(const Glyph& g, int x) {
    int most = 0;
    for (int y = 0; y < g.rows; ++y) most = std::max(most, int(g.coverage[size_t(y * g.width + x)]));
    return most;
}

// Cell width and the pen's offset in it: the advance, widened so that no ink is cut off. Cells
// touch in the sheet, and a filtered sample at a cell's edge reaches a little into the neighbour:
// where strong ink would sit on the cell's edge, the cell gains a clear column on that side.
// Faint edge ink stays, so the spacing keeps to the face's own advances.
std::pair<int, int> cellOf(const Glyph& g) {
    if (g.width == 0) return {g.advance, 0};
    constexpr int kStrongInk = 160;
    int shift = std::max(0, -g.left);
    if (g.left + shift == 0 && columnInk(g, 0) > kStrongInk) ++shift;
    int right = std::max(g.advance + shift, g.left + shift + g.width);
    if (g.left + shift + g.width == right && columnInk(g, g.width - 1) > kStrongInk) ++right;
    return {right, shift};
}

}  // namespace

std::array<std::array<int, 2>, 96> layoutCells(const std::array<int32_t, 96>& widths, int cellHeight, int size) {
    // The same single-precision steps as the game's layout, so the cells land where it looks.
    std::array<std::array<int, 2>, 96> cells;
    const float inv = 1.0f / float(size);
    const float hT = float(cellHeight) * inv;
    float u = 0.0f;
    float v = 0.0f;
    bool full = false;
    for (size_t i = 0; i < 96; ++i) {
        const float wT = inv * float(widths[i]);
        if (u + wT > 1.0f) {
            v = v + hT;
            u = 0.0f;
        }
        if (full || v + hT > 1.0f) {
            full = true;
            cells[i] = {-1, -1};
            continue;
        }
        cells[i] = {int(u * float(size) + 0.5f), int(v * float(size) + 0.5f)};
        u = u + wT;
    }
    return cells;
}

GlyphSheet renderGlyphSheet(const std::string& fontPath, int cellHeight) {
    if (cellHeight < 4 || cellHeight > 256) throw std::runtime_error("cell height must lie in 4..256");
    Library library;
    Face face(library.lib, fontPath);
    // The largest nominal size whose ink, with a clear pixel row above and below, fits the cell:
    // rows of cells touch in the sheet, and filtering must not pick up the neighbouring row.
    std::vector<Glyph> glyphs;
    int pixelSize = cellHeight;
    int ascent = 0;
    for (; pixelSize > 1; --pixelSize) {
        glyphs = renderGlyphs(face.face, pixelSize);
        int top = 0;
        int bottom = 0;
        for (const Glyph& g : glyphs) {
            if (g.rows == 0) continue;
            top = std::max(top, g.top);
            bottom = std::max(bottom, g.rows - g.top);
        }
        if (top + bottom + 2 <= cellHeight) {
            // Spare rows go below the descenders, so capitals sit as high as they can.
            ascent = top + 1;
            break;
        }
    }
    if (pixelSize <= 1) throw std::runtime_error("the glyphs do not fit the cell height");

    GlyphSheet sheet;
    sheet.cellHeight = cellHeight;
    sheet.pixelSize = pixelSize;
    std::array<int, 96> shifts{};
    for (size_t i = 0; i < size_t(kCount); ++i) {
        auto [w, shift] = cellOf(glyphs[i]);
        sheet.widths[i] = w;
        shifts[i] = shift;
    }
    std::array<std::array<int, 2>, 96> cells{};
    for (int size = 32; size <= 4096; size *= 2) {
        cells = layoutCells(sheet.widths, cellHeight, size);
        if (cells[95][0] >= 0) {
            sheet.size = size;
            break;
        }
    }
    if (sheet.size == 0) throw std::runtime_error("the glyphs do not fit a 4096 x 4096 sheet");

    sheet.alpha.assign(size_t(sheet.size) * size_t(sheet.size), 0);
    for (size_t i = 0; i < size_t(kCount); ++i) {
        const Glyph& g = glyphs[i];
        const int x0 = cells[i][0] + shifts[i] + g.left;
        const int y0 = cells[i][1] + ascent - g.top;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int sx = x0 + x;
                const int sy = y0 + y;
                if (sx < 0 || sy < 0 || sx >= sheet.size || sy >= sheet.size)
                    throw std::runtime_error("glyph " + std::to_string(int(i) + kFirst) + " leaves the sheet");
                sheet.alpha[size_t(sy) * size_t(sheet.size) + size_t(sx)] = g.coverage[size_t(y * g.width + x)];
            }
    }
    return sheet;
}

}  // namespace quorvel::tools
