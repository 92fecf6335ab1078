#pragma once
#include <vector>

#include "tessara/drawable/Texture.h"

namespace quorvel::tessara::drawable {

// Uploads pictures that are drawn together (a locale's tiles) into shared GL textures, "pages",
// so that drawing them binds one texture instead of one per picture and a QuadBatch can draw a
// whole maze in one call. Each piece is surrounded by a border of one texel copied from its
// opposite edges: linear filtering at a piece's edge then reads what it reads from a texture of
// the piece's own, which repeats.
class TextureAtlas {
public:
    TextureAtlas() = delete;

    static constexpr int kPageWidth = 2048;
    static constexpr int kMaxPageHeight = 2048;
    // Larger pictures keep a GL texture of their own.
    static constexpr int kMaxPieceSide = 256;

    // Uploads every texture of the list that is not uploaded yet (with the GL context current):
    // the small ones into pages, the others as init() does. Returns the number of pages made.
    static int build(const std::vector<Texture*>& textures);
};

}  // namespace quorvel::tessara::drawable
