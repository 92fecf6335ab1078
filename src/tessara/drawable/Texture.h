#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tessara/drawable/WindowDraws.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"

namespace quorvel::tessara::drawable {

// Where a picture's texels lie in its GL texture.
struct TextureCoords {
    float s0 = 0.0f, t0 = 0.0f, s1 = 1.0f, t1 = 1.0f;
};

// A GL texture name that several pictures draw from (an atlas page): it is deleted when the last
// of them is destroyed.
struct SharedTextureName {
    uint32_t id = 0;
    int live = 0;
};

// One OpenGL texture: a drawn size in window pixels, a GL size in texels, RGBA pixels (bottom row
// first) kept only until upload, and a display list that draws the picture as one rectangle.
// Its texels are a GL texture of their own, or a rectangle of a shared atlas page (initInPage).
// Drawing needs only the window's height, so the draw operations take it as an int. While a
// QuadBatch is collecting, the draws are handed to it instead of the GL.
class Texture : public WindowDraws<Texture> {
public:
    using TexCoords = TextureCoords;

    using WindowDraws<Texture>::draw;
    // Largest pixel memory a record may ask for (a 4096 x 4096 texture), and the longest side (no
    // GL takes more); larger sizes in a file are refused before anything is allocated.
    static constexpr int64_t kMaxPixelBytes = int64_t(4) * 4096 * 4096;
    static constexpr int32_t kMaxDimension = 16384;
    // Longest drawn side: no GL shows a viewport wider than the longest texture side it takes, and
    // a grid of the most columns or rows still sums its pieces' sides within an int.
    static constexpr int32_t kMaxDrawnSize = kMaxDimension;

    // Pixel memory of 4 x dimX x dimY bytes, zero-filled.
    Texture(int32_t width, int32_t height, int32_t dimX, int32_t dimY);
    // Pixel memory holding the given interleaved R, G, B, A bytes (taken over, not copied).
    Texture(int32_t width, int32_t height, int32_t dimX, int32_t dimY, std::vector<uint8_t> rgba);
    Texture(Texture&&) noexcept = default;
    Texture& operator=(Texture&&) noexcept = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // GL objects are not touched here: a texture leaves GL only through destroy() (the registry
    // and the shutdown path call it while the context is current).
    ~Texture() = default;

    // Reads one texture record; uploads nothing.
    static Texture read(util::DataInputStream& in);
    // Reads the inflated content (raw length and planes) into the pixel memory.
    void readData(util::DataInputStream& in);
    // Writes the texture record; IOError "Attempting to write texture with no data!" after upload.
    void write(util::DataOutputStream& out) const;

    // Uploads and builds the display list once; frees the pixel memory.
    void init();
    // As init, with the texels already copied into the shared GL texture `page` (bound) at
    // the given texture coordinates.
    void initInPage(const std::shared_ptr<SharedTextureName>& page, const TexCoords& where);
    // Deletes the display list and the GL texture of an uploaded texture.
    void destroy();
    void bind() const;
    static void buildPlane(int w, int h, const TexCoords& where = TexCoords());

    // Top-left corner at window pixel (x, y); draws at the size of the moment of upload.
    void draw(int windowHeight, float x, float y, float z) const;
    // The whole texture stretched onto w x h pixels.
    void draw(int windowHeight, int x, int y, int w, int h) const;

    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    int32_t getDimensionX() const { return mDimensionX; }
    int32_t getDimensionY() const { return mDimensionY; }
    bool isInit() const { return mIsInit; }
    // True once destroy() has released the GL objects; such a texture draws nothing, so a
    // picture held past its removal never draws through a GL name that was handed out again.
    bool isDeleted() const { return mIsDeleted; }
    bool hasData() const { return mHasData; }
    uint32_t getID() const { return mID; }
    uint32_t getDisplayList() const { return mDisplayList; }
    const TexCoords& getTexCoords() const { return mTexCoords; }
    bool isInPage() const { return mPage != nullptr; }
    // True when every texel uploaded was fully opaque.
    bool isOpaque() const { return mOpaque; }
    const std::vector<uint8_t>& getData() const { return mData; }

    void setWidth(int32_t w) { mWidth = w; }
    void setHeight(int32_t h) { mHeight = h; }
    void setSize(int32_t w, int32_t h) {
        mWidth = w;
        mHeight = h;
    }

    // Raw block of planes from the pixel memory, and the reverse.
    std::vector<uint8_t> splitRGBA() const;
    void constructRGBA(const std::vector<uint8_t>& raw);

private:
    static void checkSizes(int32_t dimX, int32_t dimY);
    void buildList();

    int32_t mWidth;
    int32_t mHeight;
    int32_t mDimensionX;
    int32_t mDimensionY;
    uint32_t mID = 0;
    std::vector<uint8_t> mData;
    bool mHasData = false;
    uint32_t mDisplayList = 0;
    // The drawn size the display list was built with.
    int32_t mListWidth = 0;
    int32_t mListHeight = 0;
    bool mIsInit = false;
    bool mIsDeleted = false;
    bool mOpaque = false;
    TexCoords mTexCoords;
    std::shared_ptr<SharedTextureName> mPage;
};

}  // namespace quorvel::tessara::drawable
