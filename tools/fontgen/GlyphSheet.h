#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::tools {

// The printable ASCII glyphs of one face rendered at one cell height: each glyph's cell is as
// wide as its advance (widened only where ink would stick out of it), the cells are packed in
// code order into rows as the game's font lays them out, in the smallest square power-of-two
// sheet that holds them all. Coverage is the alpha channel; the colour is white.
struct GlyphSheet {
    int cellHeight = 0;
    int pixelSize = 0;  // the face's nominal pixel size that gave this cell height
    std::array<int32_t, 96> widths{};
    int size = 0;                // the sheet is size x size pixels
    std::vector<uint8_t> alpha;  // size x size coverage values, top row first
};

// Throws std::runtime_error when the face cannot be read or its glyphs do not fit a 4096 sheet.
GlyphSheet renderGlyphSheet(const std::string& fontPath, int cellHeight);

// Where the game's font layout puts glyph i (0..95) on a sheet of the given size: pixel column
// and the cell's top row, or -1, -1 when it does not fit.
std::array<std::array<int, 2>, 96> layoutCells(const std::array<int32_t, 96>& widths, int cellHeight, int size);

}  // namespace quorvel::tools
