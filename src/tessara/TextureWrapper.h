#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "tessara/Texture.h"

namespace quorvel::tessara {

// A picture made of textures in columns and rows ([column][row], row 0 at the top), so that a
// picture larger than one texture is drawn as a whole. The grid owns its textures.
class TextureWrapper {
public:
    using Column = std::vector<Texture>;
    // Most columns or rows a grid record may hold.
    static constexpr int32_t kMaxCells = 4096;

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

    int getWidth() const;
    int getHeight() const;
    void setWidth(int w);
    void setHeight(int h);
    void setSize(int w, int h);

    void init();
    void destroy();

    // The whole picture at its own size, top-left corner at window pixel (x, y), depth z.
    void draw(int windowHeight, float x, float y, float z) const;
    void draw(int windowHeight, int x, int y) const { draw(windowHeight, float(x), float(y), 0.0f); }
    // The whole picture stretched to w x h, top-left corner at (x, y), depth 0.
    void draw(int windowHeight, int x, int y, int w, int h) const;
    // The same with the window itself (anything with getHeight()).
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, float x, float y, float z) const {
        draw(window.getHeight(), x, y, z);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y) const {
        draw(window.getHeight(), x, y);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y, int w, int h) const {
        draw(window.getHeight(), x, y, w, h);
    }

private:
    std::vector<Column> mTextures;
};

}  // namespace quorvel::tessara
