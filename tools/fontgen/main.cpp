// fontgen: renders a font's printable ASCII glyphs into the game's font file.
//   fontgen <font file> <cell height> <texture name> <out.qxf>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "GlyphSheet.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/util/DataOutputStream.h"

namespace {

using quorvel::tessara::drawable::Texture;
using quorvel::tessara::drawable::TextureWrapper;

// Builds the RGBA texels from the sheet and writes the font file in this order: two ints, the 96
// widths, the texture name, then the texel grid. The sheet's alpha is stored top row first but
// texel rows run bottom-up, so texel row ty takes sheet row s-1-ty; on a 256 sheet, texel row 0
// reads sheet row 255.
void writeFont(const quorvel::tools::GlyphSheet& sheet, const std::string& textureName, const std::string& path) {
    const int s = sheet.size;
    // White glyphs whose coverage is their alpha, so the drawing colour tints them; texel rows
    // run bottom-up.
    std::vector<uint8_t> rgba(size_t(s) * size_t(s) * 4);
    for (int ty = 0; ty < s; ++ty) {
        const size_t row = size_t(s - 1 - ty) * size_t(s);
        for (int x = 0; x < s; ++x) {
            uint8_t* p = &rgba[(size_t(ty) * size_t(s) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = sheet.alpha[row + size_t(x)];
        }
    }
    TextureWrapper grid(Texture(s, s, s, s, std::move(rgba)));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + path);
    quorvel::tessara::util::DataOutputStream out(file);
    // Both leading ints take the cell height.
    out.writeInt(sheet.cellHeight);
    out.writeInt(sheet.cellHeight);
    for (int32_t w : sheet.widths) out.writeInt(w);
    out.writeUTF(textureName);
    grid.write(out);
    // Closing before the check makes a failed flush of buffered bytes count as a write error too.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count, 1 for any thrown error, 0 on success.
    if (argc != 5) {
        std::cerr << "usage: fontgen <font file> <cell height> <texture name> <out.qxf>\n";
        return 2;
    }
    try {
        // std::stoi throws on a non-numeric height, and that is reported by the catch below; it
        // also stops at the first non-digit, so "16px" gives 16.
        const auto sheet = quorvel::tools::renderGlyphSheet(argv[1], std::stoi(argv[2]));
        writeFont(sheet, argv[3], argv[4]);
        std::cout << "fontgen: " << argv[4] << ": cell height " << sheet.cellHeight << " (face size " << sheet.pixelSize
                  << "), " << sheet.size << " x " << sheet.size << " texture\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "fontgen: " << e.what() << "\n";
        return 1;
    }
}
