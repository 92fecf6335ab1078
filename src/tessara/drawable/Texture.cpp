#include "tessara/drawable/Texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "tessara/drawable/QuadBatch.h"
#include "tessara/util/Gzip.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

namespace {
// A compressed member larger than this cannot hold a texture we accept.
constexpr int64_t kMaxCompressedBytes = Texture::kMaxPixelBytes * 2;
}  // namespace

void Texture::checkSizes(int32_t dimX, int32_t dimY) {
    if (dimX < 0 || dimY < 0)
        throw FormatError("Negative texture size " + std::to_string(dimX) + " x " + std::to_string(dimY));
    // Each side first, so that the product below cannot overflow.
    if (dimX > kMaxDimension || dimY > kMaxDimension || int64_t(4) * dimX * dimY > kMaxPixelBytes)
        throw FormatError("Texture size " + std::to_string(dimX) + " x " + std::to_string(dimY) + " is too large");
}

Texture::Texture(int32_t width, int32_t height, int32_t dimX, int32_t dimY)
    : mWidth(width), mHeight(height), mDimensionX(dimX), mDimensionY(dimY) {
    checkSizes(dimX, dimY);
    mData.assign(size_t(4) * size_t(dimX) * size_t(dimY), 0);
    mHasData = true;
}

Texture::Texture(int32_t width, int32_t height, int32_t dimX, int32_t dimY, std::vector<uint8_t> rgba)
    : mWidth(width), mHeight(height), mDimensionX(dimX), mDimensionY(dimY), mData(std::move(rgba)), mHasData(true) {
    checkSizes(dimX, dimY);
    // The GL reads 4 x dimX x dimY bytes from this memory at upload.
    const size_t need = size_t(4) * size_t(dimX) * size_t(dimY);
    if (mData.size() < need)
        throw IllegalArgumentError("Pixel memory of " + std::to_string(mData.size()) + " bytes is too small for a " +
                                   std::to_string(dimX) + " x " + std::to_string(dimY) + " texture");
}

Texture Texture::read(util::DataInputStream& in) {
    int32_t width = in.readCount("texture width", kMaxDrawnSize);
    int32_t height = in.readCount("texture height", kMaxDrawnSize);
    int32_t dimX = in.readCount("texture width in texels");
    int32_t dimY = in.readCount("texture height in texels");
    checkSizes(dimX, dimY);
    // The file's budget pays for the picture before its data is even read.
    in.spendPixels(int64_t(dimX) * dimY);
    int32_t c = in.readCount("compressed texture length", int32_t(kMaxCompressedBytes));
    // The member is read in full first, so the outer stream always moves past exactly C bytes.
    std::vector<uint8_t> member = in.readFully(size_t(c));
    // Pixel memory is reserved only once the raw block has arrived (constructRGBA), so sizes in a
    // damaged record cost nothing.
    Texture t(width, height, 0, 0);
    t.mDimensionX = dimX;
    t.mDimensionY = dimY;
    util::GzipInflateBuf inflated(std::move(member));
    util::DataInputStream data(inflated);
    t.readData(data);
    return t;
}

void Texture::readData(util::DataInputStream& in) {
    int32_t l = in.readCount("raw texture length", int32_t(kMaxPixelBytes + 3));
    // The alpha plane, the shortest view, must hold a whole picture; refuse before reading.
    int64_t need = int64_t(mDimensionX) * mDimensionY;
    if (int64_t(l) - int64_t(3) * l / 4 < need)
        throw FormatError("Raw block of " + std::to_string(l) + " bytes is too short for " +
                          std::to_string(mDimensionX) + " x " + std::to_string(mDimensionY) + " texels");
    std::vector<uint8_t> raw = in.readFully(size_t(l));
    constructRGBA(raw);
}

void Texture::constructRGBA(const std::vector<uint8_t>& raw) {
    // Pixels go into the texture's own memory; an uploaded texture has none left to fill.
    if (!mHasData) throw NullError("Texture has no pixel memory");
    checkSizes(mDimensionX, mDimensionY);
    const int64_t l = int64_t(raw.size());
    const size_t n = size_t(mDimensionX) * size_t(mDimensionY);
    size_t start[4];
    for (int k = 0; k < 4; ++k) start[k] = size_t((int64_t(k) * l) / 4);
    if (raw.size() - start[3] < n) throw FormatError("Texture plane too short");
    // A picture without texels has nothing to fill, however many rows it claims.
    if (n == 0) return;
    // The reader reserves its memory only now, once the sizes have proved sound.
    if (mData.empty()) mData.assign(n * 4, 0);
    if (mData.size() < n * 4)
        throw IndexError("Pixel memory of " + std::to_string(mData.size()) + " bytes is too small for the texture");
    size_t src = 0;
    size_t dst = 0;
    for (int32_t y = 0; y < mDimensionY; ++y) {
        uint8_t sum[4] = {0, 0, 0, 0};
        for (int32_t x = 0; x < mDimensionX; ++x, ++src) {
            for (int k = 0; k < 4; ++k) {
                sum[k] = uint8_t(sum[k] + raw[start[k] + src]);
                mData[dst++] = sum[k];
            }
        }
    }
}

std::vector<uint8_t> Texture::splitRGBA() const {
    const size_t p = mData.size();
    const size_t n = size_t(mDimensionX) * size_t(mDimensionY);
    if (p < n * 4) throw IndexError("Pixel memory of " + std::to_string(p) + " bytes is too small for the texture");
    size_t start[4];
    for (int k = 0; k < 4; ++k) start[k] = size_t((int64_t(k) * int64_t(p)) / 4);
    if (p - start[3] < n) throw IndexError("Texture plane too short");
    std::vector<uint8_t> raw(p, 0);
    size_t src = 0;
    size_t texel = 0;
    for (int32_t y = 0; y < mDimensionY; ++y) {
        uint8_t prev[4] = {0, 0, 0, 0};
        for (int32_t x = 0; x < mDimensionX; ++x, ++texel) {
            for (int k = 0; k < 4; ++k) {
                uint8_t v = mData[src++];
                raw[start[k] + texel] = uint8_t(v - prev[k]);
                prev[k] = v;
            }
        }
    }
    return raw;
}

void Texture::write(util::DataOutputStream& out) const {
    if (!mHasData) throw IOError("Attempting to write texture with no data!");
    // Never a record that the reader would refuse.
    for (int32_t side : {mWidth, mHeight})
        if (side < 0 || side > kMaxDrawnSize)
            throw IllegalArgumentError("Cannot write a texture drawn " + std::to_string(mWidth) + " x " +
                                       std::to_string(mHeight) + ": a side is 0 to " + std::to_string(kMaxDrawnSize) +
                                       " pixels");
    std::vector<uint8_t> raw = splitRGBA();
    std::vector<uint8_t> content;
    content.reserve(raw.size() + 4);
    uint32_t l = uint32_t(raw.size());
    content.push_back(uint8_t(l >> 24));
    content.push_back(uint8_t(l >> 16));
    content.push_back(uint8_t(l >> 8));
    content.push_back(uint8_t(l));
    content.insert(content.end(), raw.begin(), raw.end());
    std::vector<uint8_t> member = util::gzipMember(content.data(), content.size());
    out.writeInt(mWidth);
    out.writeInt(mHeight);
    out.writeInt(mDimensionX);
    out.writeInt(mDimensionY);
    out.writeInt(int32_t(member.size()));
    out.write(member);
}

void Texture::init() {
    if (mIsInit) return;
    if (mHasData && mData.size() < size_t(4) * size_t(mDimensionX) * size_t(mDimensionY))
        throw IllegalStateError("Pixel memory of " + std::to_string(mData.size()) + " bytes is too small for a " +
                                std::to_string(mDimensionX) + " x " + std::to_string(mDimensionY) + " texture");
    GLuint id = 0;
    glGenTextures(1, &id);
    mID = id;
    glBindTexture(GL_TEXTURE_2D, mID);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mDimensionX, mDimensionY, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 mHasData ? mData.data() : nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    buildList();
}

void Texture::initInPage(const std::shared_ptr<SharedTextureName>& page, const TexCoords& where) {
    if (mIsInit) return;
    if (!page) throw NullError("A texture cannot live in a missing atlas page");
    mPage = page;
    ++mPage->live;
    mID = page->id;
    mTexCoords = where;
    buildList();
}

void Texture::buildList() {
    mDisplayList = glGenLists(1);
    glNewList(mDisplayList, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, mID);
    buildPlane(mWidth, mHeight, mTexCoords);
    glEndList();
    mListWidth = mWidth;
    mListHeight = mHeight;
    mOpaque = mHasData;
    const size_t texels = std::min(mData.size(), size_t(4) * size_t(mDimensionX) * size_t(mDimensionY));
    for (size_t i = 3; mOpaque && i < texels; i += 4) mOpaque = mData[i] == 255;
    std::vector<uint8_t>().swap(mData);
    mHasData = false;
    mIsInit = true;
}

void Texture::destroy() {
    if (!mIsInit || mIsDeleted) return;
    glDeleteLists(mDisplayList, 1);
    if (mPage) {
        // The page goes when the last picture in it goes.
        if (--mPage->live == 0 && glIsTexture(mPage->id)) {
            GLuint id = mPage->id;
            glDeleteTextures(1, &id);
        }
        mPage.reset();
    } else if (glIsTexture(mID)) {
        GLuint id = mID;
        glDeleteTextures(1, &id);
    }
    mIsDeleted = true;
}

void Texture::bind() const { glBindTexture(GL_TEXTURE_2D, mID); }

void Texture::buildPlane(int w, int h, const TexCoords& c) {
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(c.s1, c.t1);
    glVertex2i(w, h);
    glTexCoord2f(c.s0, c.t1);
    glVertex2i(0, h);
    glTexCoord2f(c.s1, c.t0);
    glVertex2i(w, 0);
    glTexCoord2f(c.s0, c.t0);
    glVertex2i(0, 0);
    glEnd();
}

void Texture::draw(int windowHeight, float x, float y, float z) const {
    if (mIsDeleted) return;
    // At the size of the upload, as the display list draws it; placed by the size of now.
    if (QuadBatch::isCollecting()) {
        const float left = x, bottom = float(windowHeight) - (y + float(mHeight));
        QuadBatch::add(mID, left, bottom, left + float(mListWidth), bottom + float(mListHeight), z, mTexCoords);
        return;
    }
    glPushMatrix();
    glTranslatef(x, float(windowHeight) - (y + float(mHeight)), z);
    glCallList(mDisplayList);
    glPopMatrix();
}

void Texture::draw(int windowHeight, int x, int y, int w, int h) const {
    if (mIsDeleted) return;
    // 32-bit arithmetic that wraps instead of overflowing.
    const float bottom = float(int32_t(uint32_t(windowHeight) - uint32_t(y) - uint32_t(h)));
    if (QuadBatch::isCollecting()) {
        QuadBatch::add(mID, float(x), bottom, float(x) + float(w), bottom + float(h), 0.0f, mTexCoords);
        return;
    }
    glPushMatrix();
    glTranslatef(float(x), bottom, 0.0f);
    glBindTexture(GL_TEXTURE_2D, mID);
    buildPlane(w, h, mTexCoords);
    glPopMatrix();
}

}  // namespace quorvel::tessara::drawable
