#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "tessara/drawable/TextureManager.h"
#include "tessara/util/DataInputStream.h"

namespace quorvel::ui {

// The game's one bitmap font: proportional glyphs for the character codes 32 to 127, all of one
// cell height, packed into one square texture. Text is drawn one textured quad per character at
// the current scale and measured with the same widths, so measuring and drawing agree.
//
// The font is shared and its scale is state: set it (usually with setScaleByPixelHeight) right
// before measuring or drawing, and set it back to 1.0 afterwards.
//
// Text is taken byte by byte; a byte outside 32..127 (control characters, the bytes of a
// multi-byte UTF-8 character) is neither drawn nor measured.
class Font {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 96;
    // Largest cell height and advance width a font file may give, in texture pixels (the texture
    // itself is at most 4096 pixels wide).
    static constexpr int32_t kMaxCellSize = 4096;

    // One glyph cell: texture coordinates s and t of its top-left corner.
    struct CharLocation {
        float x = 0.0f;
        float y = 0.0f;
    };

    // Reads a font file and registers its texture grid in the texture registry under the file's
    // texture name (replacing any picture of that name). Uploads nothing. Damaged files and
    // out-of-range sizes are FormatErrors; a file that ends early is an IOError.
    static std::unique_ptr<Font> read(tessara::util::DataInputStream& in);
    // Reads the font at a resource path ("media/font.qxf"): a file in the working directory wins
    // over the copy compiled into the program. A missing resource is an IOError.
    static std::unique_ptr<Font> load(const std::string& path);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Lays out the 96 glyph cells over the registered texture. Throws IllegalStateError when the
    // texture name is not registered or the texture has no width.
    void build();

    // Draws text standing on the line y (window pixels, origin top left): the glyph cells' bottom
    // edge lies on y and they reach up by getHeight(). Uses the current GL colour.
    void drawText(int windowHeight, const std::string& text, int x, int y) const;
    // The same in the given colour; the current GL colour is opaque white afterwards.
    void drawText(int windowHeight, const std::string& text, int x, int y, float r, float g, float b, float a) const;
    // The same with the window (anything with getHeight()) and a colour (anything with r, g, b, a).
    template <class W>
    requires(!std::is_arithmetic_v<W>) void drawText(const W& window, const std::string& text, int x, int y) const {
        drawText(window.getHeight(), text, x, y);
    }
    template <class W, class C>
    requires(!std::is_arithmetic_v<W>) && requires(const C& c) {
        { c.r } -> std::convertible_to<float>;
        { c.g } -> std::convertible_to<float>;
        { c.b } -> std::convertible_to<float>;
        { c.a } -> std::convertible_to<float>;
    }
    void drawText(const W& window, const std::string& text, int x, int y, const C& color) const {
        drawText(window.getHeight(), text, x, y, float(color.r), float(color.g), float(color.b), float(color.a));
    }
    // Draws one glyph with its bottom-left corner at the current GL origin and moves the origin
    // right by its scaled advance.
    void drawChar(int code) const;

    // Pixel width of text at the current scale (the scaled advances summed, then truncated).
    int getWidth(const std::string& text) const;
    // Pixel width at the scale setScaleByPixelHeight(pixelHeight) would give; the scale is kept.
    int getWidth(const std::string& text, int pixelHeight);
    // Scaled cell height, truncated.
    int getHeight() const;
    float getScale() const { return mScale; }
    void setScale(float scale) { mScale = scale; }
    void resetScale() { mScale = 1.0f; }
    void setScaleByPixelHeight(int px);
    // Code of the i-th character minus 32, as an unsigned 16-bit value (out-of-range i is an
    // IndexError).
    static uint16_t getChar(const std::string& text, size_t i);
    // The texture belongs to the registry, so there is nothing to release.
    template <class W>
    void destroy(const W&) {}

    const std::string& getTextureName() const { return mTextureName; }
    int32_t getDefaultFontSize() const { return mDefaultFontSize; }
    int32_t getCharHeight() const { return mCharHeight; }
    int32_t getCharWidth(int code) const;
    // Where build put the glyph of code; nullptr before build, for codes outside 32..127 and for
    // glyphs that did not fit into the texture.
    const CharLocation* getCharLocation(int code) const;
    const tessara::drawable::TextureManager::Grid& getTexture() const { return mTexture; }

private:
    Font() = default;
    // Hands glyph `code` to the quad batch with its bottom-left corner at (left, bottom); returns
    // its scaled advance (0 for a code the font lacks).
    float addGlyph(int code, float left, float bottom) const;

    tessara::drawable::TextureManager::Grid mTexture;
    std::array<CharLocation, kCharCount> mChars{};
    std::array<bool, kCharCount> mPlaced{};
    std::string mTextureName;
    int32_t mDefaultFontSize = 0;
    int32_t mCharHeight = 0;
    std::array<int32_t, kCharCount> mCharWidths{};
    float mScale = 1.0f;
};

}  // namespace quorvel::ui
