/*
 * Turns a Cairo ARGB32 image into the grid of RGBA pieces a TextureWrapper is built from.
 * powerOfTwoPieces splits the width and the height into lengths, largest first. cutPicture walks
 * those widths left to right as columns and, within each column, the heights from the image's top
 * down. Each piece's pixels are copied into their own buffer, bottom row first, with the
 * premultiplied alpha undone.
 */
#include "PictureCutter.h"

#include <stdexcept>

namespace quorvel::tools {

// Whole maxPiece lengths are taken first, then each halving of maxPiece that the remainder still
// holds. For 800 with 256, three 256s leave 32; 128 and 64 are skipped and 32 is taken. A length
// of 0 gives an empty list.
std::vector<int> powerOfTwoPieces(int length, int maxPiece) {
    std::vector<int> pieces;
    while (length >= maxPiece) {
        pieces.push_back(maxPiece);
        length -= maxPiece;
    }
    for (int p = maxPiece / 2; p >= 1; p /= 2)
        if (length >= p) {
            pieces.push_back(p);
            length -= p;
        }
    return pieces;
}

std::shared_ptr<tessara::drawable::TextureWrapper> cutPicture(cairo_surface_t* surface, int maxPiece) {
    // Flushing makes drawing still pending on the surface land in the pixel data before it is
    // read.
    cairo_surface_flush(surface);
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        throw std::runtime_error("picture must be ARGB32");
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<tessara::drawable::TextureWrapper::Column> columns;
    int x0 = 0;
    for (int pw : powerOfTwoPieces(width, maxPiece)) {
        tessara::drawable::TextureWrapper::Column column;
        int y0 = 0;
        for (int ph : powerOfTwoPieces(height, maxPiece)) {
            // Four bytes per texel, in R, G, B, A order, filled row by row.
            std::vector<uint8_t> rgba(size_t(pw) * size_t(ph) * 4);
            size_t o = 0;
            for (int ty = 0; ty < ph; ++ty) {
                // For a piece at y0 = 256 with ph = 32, texel row 0 reads image row 287 and texel
                // row 31 reads row 256.
                const int sy = y0 + ph - 1 - ty;  // texel row 0 is the piece's bottom row
                // Rows are found by the surface's stride rather than width * 4, because a Cairo
                // image row may be padded.
                const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(sy) * size_t(stride));
                for (int tx = 0; tx < pw; ++tx) {
                    uint32_t argb = row[x0 + tx];
                    uint32_t a = argb >> 24;
                    // Cairo keeps each channel multiplied by alpha, and this divides it back out
                    // with rounding: c = 64 and a = 128 give (16320 + 64) / 128 = 128. A fully
                    // transparent pixel gets 0 instead of a division by zero.
                    auto un = [a](uint32_t c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
                    rgba[o++] = uint8_t(un((argb >> 16) & 0xFF));
                    rgba[o++] = uint8_t(un((argb >> 8) & 0xFF));
                    rgba[o++] = uint8_t(un(argb & 0xFF));
                    rgba[o++] = uint8_t(a);
                }
            }
            // The same width and height fill both size pairs the entry takes, keeping each piece's
            // texel size equal to its drawn size.
            column.emplace_back(pw, ph, pw, ph, std::move(rgba));
            y0 += ph;
        }
        columns.push_back(std::move(column));
        x0 += pw;
    }
    return std::make_shared<tessara::drawable::TextureWrapper>(std::move(columns));
}

}  // namespace quorvel::tools
