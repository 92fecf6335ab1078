#pragma once
#include <cstdint>
#include <vector>

#include "tessara/drawable/Texture.h"
#include "tessara/drawable/WindowDraws.h"

namespace quorvel::tessara::drawable {

// A picture made of textures in columns and rows ([column][row], row 0 at the top), so that a
// picture larger than one texture is drawn as a whole. The grid owns its textures.
class TextureWrapper : public WindowDraws<TextureWrapper> {
public:
    using WindowDraws<TextureWrapper>::draw;
    using Column = std::vector<Texture>;
    // Most columns or rows a grid record may hold.
    static constexpr int32_t kMaxCells = 4096;
    static_assert(int64_t(kMaxCells) * Texture::kMaxDrawnSize <= INT32_MAX, "a grid's side must sum within an int");

    explicit TextureWrapper(std::vector<Column> cells);
    explicit TextureWrapper(Texture texture);
    TextureWrapper(const TextureWrapper&) = delete;
    TextureWrapper& operator=(const TextureWrapper&) = delete;
    TextureWrapper(TextureWrapper&&) noexcept = default;
    TextureWrapper& operator=(TextureWrapper&&) noexcept = default;

    // Reads one texture grid record; uploads nothing.
    static TextureWrapper read(util::DataInputStream& in);
    // Writes the grid record (only before upload).
    void write(util::DataOutputStream& out) const;

    int getCols() const { return int(mTextures.size()); }
    int getRows() const;
    Texture& getTexture(int column, int row);
    const Texture& getTexture(int column, int row) const;
    // Every texture of the grid, column by column.
    std::vector<Texture*> getAllTextures();

    int getWidth() const;
    int getHeight() const;
    void setWidth(int w);
    void setHeight(int h);
    void setSize(int w, int h);

    // Uploads every piece. Where the GL takes any texture size, the pieces of a grid share one
    // texture, so that the whole picture is drawn in one call.
    void init();
    void destroy();

    // True when every piece was uploaded fully opaque.
    bool isOpaque() const;
    // True when every piece is drawn at its texture's size (one texel a pixel when unscaled).
    bool isTexelSized() const;
    // Reads the nearest texel instead of filtering, where the picture's textures are its own
    // (not shared with other pictures); false where they are not.
    bool setNearest(bool nearest);

    // The whole picture at its own size, top-left corner at window pixel (x, y), depth z.
    void draw(int windowHeight, float x, float y, float z) const;
    // The whole picture stretched to w x h, top-left corner at (x, y), depth 0.
    void draw(int windowHeight, int x, int y, int w, int h) const;
    // As draw(windowHeight, x, y, z), leaving out the textures that lie wholly outside the
    // rectangle (window pixels, top left (clipX, clipY)): for drawing under a scissor.
    void drawMeeting(int windowHeight, float x, float y, float z, int clipX, int clipY, int clipW, int clipH) const;
    // As draw(windowHeight, x, y, z) under a scissor around the rectangle, drawn as one rectangle
    // of the picture's texture cut to it: the same pixels where the picture is drawn texel for
    // pixel, whole pixels from a window pixel's corner, reading the nearest texel. False (nothing
    // drawn) where the picture does not lie whole in one texture of its own, at its texel size.
    bool drawPart(int windowHeight, int x, int y, int clipX, int clipY, int clipW, int clipH) const;

private:
    // Uploads the pieces into one texture; false (nothing done) where they do not fit one.
    bool initAsOneTexture();

    std::vector<Column> mTextures;
    bool mOneTexture = false;    // the pieces share a texture of the picture's own
    bool mWholeTexture = false;  // ... and each piece is all its texels: the picture is the whole texture
    bool mNearest = false;
};

}  // namespace quorvel::tessara::drawable
