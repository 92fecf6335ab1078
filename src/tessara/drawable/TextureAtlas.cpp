/*
 * Packs small textures into shared GL pages by shelf packing. build throws on a null entry and
 * skips textures that are already uploaded or listed twice. Textures it cannot place are uploaded
 * alone through init(). The rest are sorted tallest first and laid left to right in shelves, each
 * with a one-texel border. When the next shelf would pass the page height, upload turns the pieces
 * placed so far into a page: it copies them with their wrapped borders, creates the GL texture,
 * and gives each piece its page and coordinates through initInPage. upload clears the list, so the
 * list only ever holds the current page.
 */
#include "tessara/drawable/TextureAtlas.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "util/Errors.h"

namespace quorvel::tessara::drawable {

namespace {

struct Placed {
    Texture* texture;
    int x;  // the piece's first texel (inside its border)
    int y;
};

// Smallest power of two not below v (1 for v up to 1), e.g. 300 gives 512; v never exceeds
// kMaxPageHeight here.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Copies the piece's texels to (x, y) of the page, with a one-texel border taken from the
// opposite edges (corners from the opposite corners).
void copyWithBorder(std::vector<uint8_t>& page, int pageWidth, const Placed& p) {
    const Texture& t = *p.texture;
    const int w = t.getDimensionX(), h = t.getDimensionY();
    const uint8_t* src = t.getData().data();
    // Rows -1 and h are the border rows; the caller places pieces at least one texel in from the
    // page edges, so out - 4 and the row above stay inside the page.
    for (int row = -1; row <= h; ++row) {
        // Wraps the border rows to the opposite edge, e.g. h = 4: row -1 reads row 3 and row 4
        // reads row 0.
        const int from = (row + h) % h;
        const uint8_t* in = src + size_t(from) * size_t(w) * 4;
        uint8_t* out = page.data() + (size_t(p.y + row) * size_t(pageWidth) + size_t(p.x)) * 4;
        std::memcpy(out, in, size_t(w) * 4);
        // The left border texel takes the row's last texel, and the right border texel takes its
        // first.
        std::memcpy(out - 4, in + size_t(w - 1) * 4, 4);
        std::memcpy(out + size_t(w) * 4, in, 4);
    }
}

void upload(std::vector<Placed>& pieces, int usedHeight) {
    const int width = TextureAtlas::kPageWidth;
    // The page keeps the full width, but its height is rounded up, e.g. 300 used rows give 512;
    // rows no piece covers stay zero.
    const int height = nextPowerOfTwo(usedHeight);
    std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4, 0);
    for (const Placed& p : pieces) copyWithBorder(texels, width, p);
    auto page = std::make_shared<SharedTextureName>();
    GLuint id = 0;
    glGenTextures(1, &id);
    page->id = id;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Widths and heights are powers of two, so these quotients are exact.
    const float sw = 1.0f / float(width), sh = 1.0f / float(height);
    for (const Placed& p : pieces) {
        const Texture& t = *p.texture;
        Texture::TexCoords c;
        // Coordinates cover the piece's own texels and leave out its border, e.g. x = 1 and width
        // 16 give s0 = 1/2048 and s1 = 17/2048.
        c.s0 = float(p.x) * sw;
        c.t0 = float(p.y) * sh;
        c.s1 = float(p.x + t.getDimensionX()) * sw;
        c.t1 = float(p.y + t.getDimensionY()) * sh;
        p.texture->initInPage(page, c);
    }
    // build keeps filling this same vector for the next page.
    pieces.clear();
}

}  // namespace

int TextureAtlas::build(const std::vector<Texture*>& textures) {
    std::vector<Texture*> pieces;
    std::unordered_set<const Texture*> seen;
    for (Texture* t : textures) {
        if (!t) throw NullError("The atlas cannot hold a missing texture");
        // The same texture listed twice is placed once.
        if (t->isInit() || !seen.insert(t).second) continue;
        const int w = t->getDimensionX(), h = t->getDimensionY();
        // A piece needs pixels, a positive size no larger than kMaxPieceSide, and at least 4 bytes
        // (RGBA) per texel; anything else is uploaded alone.
        const bool fits = t->hasData() && w > 0 && h > 0 && w <= kMaxPieceSide && h <= kMaxPieceSide &&
                          t->getData().size() >= size_t(4) * size_t(w) * size_t(h);
        if (fits)
            pieces.push_back(t);
        else
            t->init();
    }
    // Tallest first, so that shelves waste little.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Texture* a, const Texture* b) {
        // Equal heights go widest first, and stable_sort keeps full ties in list order.
        if (a->getDimensionY() != b->getDimensionY()) return a->getDimensionY() > b->getDimensionY();
        return a->getDimensionX() > b->getDimensionX();
    });
    int pages = 0;
    std::vector<Placed> placed;
    int x = 0, shelfY = 0, shelfHeight = 0;
    for (Texture* t : pieces) {
        // Adds one texel of border on each side.
        const int w = t->getDimensionX() + 2, h = t->getDimensionY() + 2;
        // Starts a new shelf under the current one; a bordered piece (at most 258 wide) always
        // fits an empty shelf.
        if (x + w > kPageWidth) {
            shelfY += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        // Because pieces come tallest first, this can only hold right after a new shelf starts.
        // shelfY then covers every placed piece, so placed is never empty here.
        if (shelfY + h > kMaxPageHeight) {
            upload(placed, shelfY);
            ++pages;
            x = 0;
            shelfY = 0;
            shelfHeight = 0;
        }
        // The +1 skips the border texel, giving copyWithBorder the piece's first texel.
        placed.push_back({t, x + 1, shelfY + 1});
        x += w;
        shelfHeight = std::max(shelfHeight, h);
    }
    if (!placed.empty()) {
        // The last page's used height includes its unfinished shelf.
        upload(placed, shelfY + shelfHeight);
        ++pages;
    }
    // Zero when no texture could be placed.
    return pages;
}

}  // namespace quorvel::tessara::drawable
