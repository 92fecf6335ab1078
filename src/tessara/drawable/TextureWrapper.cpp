/*
 * Treats a grid of Texture pieces as one picture. Its width is the sum of each column's first-row
 * width, and its height is the sum of the first column's heights. Resizing scales every piece by
 * one factor. init first tries to put all pieces in one shared texture, setting mOneTexture and
 * mWholeTexture, and otherwise uploads each piece alone; those flags then decide what setNearest
 * and drawPart accept. Each draw walks columns left to right and rows top to bottom inside one
 * QuadBatch scope, advancing by the drawn sizes.
 */
#include "tessara/drawable/TextureWrapper.h"

#include <GL/gl.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "platform/GlInfo.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/util/FloatToInt.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

namespace {
// Drawn sizes are any ints (a file's or a caller's); their sum stops at the ends of the int range.
int clampedSum(int64_t v) {
    // Clamps a 64-bit sum into the int32 range rather than letting it wrap.
    return int(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

[[noreturn]] void outside(int c, int r) {
    throw IndexError("Texture grid index [" + std::to_string(c) + "][" + std::to_string(r) + "] out of range");
}
}  // namespace

TextureWrapper::TextureWrapper(std::vector<Column> cells) : mTextures(std::move(cells)) {}

TextureWrapper::TextureWrapper(Texture texture) {
    Column col;
    col.push_back(std::move(texture));
    mTextures.push_back(std::move(col));
}

TextureWrapper TextureWrapper::read(util::DataInputStream& in) {
    // Columns without rows carry no records, so nothing in the input bounds them: cap both counts.
    int32_t n = in.readCount("texture grid column count", kMaxCells);
    int32_t m = in.readCount("texture grid row count", kMaxCells);
    std::vector<Column> cells;
    // Columns are added as their records arrive, so a large count costs nothing up front.
    for (int32_t c = 0; c < n; ++c) {
        Column col;
        // Records come column by column, m rows each, the same order write uses.
        for (int32_t r = 0; r < m; ++r) col.push_back(Texture::read(in));
        cells.push_back(std::move(col));
    }
    return TextureWrapper(std::move(cells));
}

void TextureWrapper::write(util::DataOutputStream& out) const {
    // The row count is taken from column 0. A shorter column throws partway through, after earlier
    // records are already written; rows past that count in a longer column are not written.
    if (mTextures.empty()) throw IndexError("Cannot write a texture grid without columns");
    const int rows = int(mTextures[0].size());
    out.writeInt(int32_t(mTextures.size()));
    out.writeInt(rows);
    for (size_t c = 0; c < mTextures.size(); ++c) {
        for (int r = 0; r < rows; ++r) {
            if (size_t(r) >= mTextures[c].size()) outside(int(c), r);
            mTextures[c][size_t(r)].write(out);
        }
    }
}

int TextureWrapper::getRows() const {
    // Column 0 decides the row count; a grid without columns throws, naming [0][0].
    if (mTextures.empty()) outside(0, 0);
    return int(mTextures[0].size());
}

Texture& TextureWrapper::getTexture(int column, int row) {
    if (column < 0 || size_t(column) >= mTextures.size() || row < 0 || size_t(row) >= mTextures[size_t(column)].size())
        outside(column, row);
    return mTextures[size_t(column)][size_t(row)];
}

const Texture& TextureWrapper::getTexture(int column, int row) const {
    // Reuses the bounds check of the non-const overload, which modifies nothing.
    return const_cast<TextureWrapper*>(this)->getTexture(column, row);
}

std::vector<Texture*> TextureWrapper::getAllTextures() {
    std::vector<Texture*> all;
    for (Column& col : mTextures)
        for (Texture& t : col) all.push_back(&t);
    return all;
}

int TextureWrapper::getWidth() const {
    int64_t w = 0;
    for (size_t c = 0; c < mTextures.size(); ++c) {
        if (mTextures[c].empty()) outside(int(c), 0);
        // E.g. columns whose first pieces are 256 and 128 wide give 384; an empty column throws.
        w += mTextures[c][0].getWidth();
    }
    return clampedSum(w);
}

int TextureWrapper::getHeight() const {
    if (mTextures.empty()) outside(0, 0);
    int64_t h = 0;
    for (const Texture& t : mTextures[0]) h += t.getHeight();
    return clampedSum(h);
}

void TextureWrapper::setWidth(int w) {
    // Each piece gets the same factor, truncated. For example, pieces of 3 and 3 resized to 5 give
    // f = 0.833 and 2 + 2 = 4, so the new total can fall short of w.
    float f = float(w) / float(getWidth());
    for (Column& col : mTextures)
        for (Texture& t : col) {
            float p = f * float(t.getWidth());
            t.setWidth(util::truncateToInt(p));
        }
}

void TextureWrapper::setHeight(int h) {
    float f = float(h) / float(getHeight());
    for (Column& col : mTextures)
        for (Texture& t : col) {
            float p = f * float(t.getHeight());
            t.setHeight(util::truncateToInt(p));
        }
}

void TextureWrapper::setSize(int w, int h) {
    // Width and height are scaled independently.
    float fx = float(w) / float(getWidth());
    float fy = float(h) / float(getHeight());
    for (Column& col : mTextures)
        for (Texture& t : col) {
            float pw = fx * float(t.getWidth());
            float ph = fy * float(t.getHeight());
            t.setSize(util::truncateToInt(pw), util::truncateToInt(ph));
        }
}

void TextureWrapper::init() {
    // Pieces go into one shared texture where possible; otherwise each piece is uploaded on its
    // own.
    if (initAsOneTexture()) return;
    for (Column& col : mTextures)
        for (Texture& t : col) t.init();
}

bool TextureWrapper::initAsOneTexture() {
    // An empty grid and a single piece take the per-piece upload.
    if (mTextures.empty() || mTextures[0].empty() || (mTextures.size() == 1 && mTextures[0].size() == 1)) return false;
    // The pieces must make a grid: one texel width for a column, one texel height for a row.
    const size_t rows = mTextures[0].size();
    int64_t width = 0, height = 0;
    for (const Column& col : mTextures) {
        // Every column must have as many rows as column 0.
        if (col.size() != rows) return false;
        for (size_t r = 0; r < rows; ++r) {
            const Texture& t = col[r];
            // A piece short of pixels is left to its own upload, which refuses it.
            if (t.isInit() || !t.hasData() || t.getDimensionX() != col[0].getDimensionX() ||
                t.getDimensionY() != mTextures[0][r].getDimensionY() ||
                t.getData().size() < size_t(4) * size_t(t.getDimensionX()) * size_t(t.getDimensionY()))
                return false;
        }
        width += col[0].getDimensionX();
    }
    for (const Texture& t : mTextures[0]) height += t.getDimensionY();
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // Falls back to per-piece upload when either side exceeds GL_MAX_TEXTURE_SIZE or the platform
    // check fails.
    if (width > maxSide || height > maxSide || !platform::glTakesAnyTextureSize()) return false;

    auto page = std::make_shared<SharedTextureName>();
    GLuint id = 0;
    glGenTextures(1, &id);
    page->id = id;
    glBindTexture(GL_TEXTURE_2D, id);
    // Storage is allocated without data; glTexSubImage2D then fills it piece by piece.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Each RGBA texel is 4 bytes, so every source row meets this alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Texel rows run from the bottom up, so row 0 (the top) lies at the texture's top.
    int64_t x = 0;
    bool whole = true;
    for (Column& col : mTextures) {
        // Rows fill downward from the top. For example, rows 64 and 32 high (height 96) put row 0
        // at y = 32 and row 1 at y = 0.
        int64_t y = height;
        for (Texture& t : col) {
            y -= t.getDimensionY();
            glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), t.getDimensionX(), t.getDimensionY(), GL_RGBA,
                            GL_UNSIGNED_BYTE, t.getData().data());
            const Texture::TexCoords& own = t.getTexCoords();
            // whole stays true only if every piece's own coordinates span the full 0 to 1 range.
            whole = whole && own.s0 == 0.0f && own.t0 == 0.0f && own.s1 == 1.0f && own.t1 == 1.0f;
            const double sx = double(t.getDimensionX()), sy = double(t.getDimensionY());
            Texture::TexCoords c;
            // Maps the piece's own coordinates into the shared texture, e.g. x = 256, a 128-wide
            // piece and width 384 give s0 = 0.667 and s1 = 1.
            c.s0 = float((double(x) + double(own.s0) * sx) / double(width));
            c.s1 = float((double(x) + double(own.s1) * sx) / double(width));
            c.t0 = float((double(y) + double(own.t0) * sy) / double(height));
            c.t1 = float((double(y) + double(own.t1) * sy) / double(height));
            t.initInPage(page, c);
        }
        x += col[0].getDimensionX();
    }
    mOneTexture = true;
    mWholeTexture = whole;
    return true;
}

bool TextureWrapper::isOpaque() const {
    // A grid with no columns, or with an empty column, counts as not opaque.
    if (mTextures.empty()) return false;
    for (const Column& col : mTextures) {
        if (col.empty()) return false;
        for (const Texture& t : col)
            if (!t.isOpaque()) return false;
    }
    return true;
}

bool TextureWrapper::isTexelSized() const {
    for (const Column& col : mTextures)
        for (const Texture& t : col)
            if (t.getWidth() != t.getDimensionX() || t.getHeight() != t.getDimensionY()) return false;
    return true;
}

bool TextureWrapper::setNearest(bool nearest) {
    for (const Column& col : mTextures)
        for (const Texture& t : col)
            if (!t.isInit() || t.isDeleted() || (t.isInPage() && !mOneTexture)) return false;
    // An unchanged setting makes no GL call.
    if (nearest == mNearest) return true;
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    QuadBatch::flush();
    uint32_t last = 0;
    for (const Column& col : mTextures)
        for (const Texture& t : col) {
            // Pieces that follow one another in the same texture set the filter once; a single
            // shared texture is bound once.
            if (t.getID() == last) continue;  // the pieces of one texture
            last = t.getID();
            glBindTexture(GL_TEXTURE_2D, last);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
    mNearest = nearest;
    return true;
}

void TextureWrapper::destroy() {
    for (Column& col : mTextures)
        for (Texture& t : col) t.destroy();
}

void TextureWrapper::draw(int windowHeight, float x, float y, float z) const {
    // Pieces that share one texture go to the GL as one draw.
    QuadBatch::Scope batch;
    for (size_t c = 0; c < mTextures.size(); ++c) {
        const Column& col = mTextures[c];
        float yc = y;
        for (const Texture& t : col) {
            t.draw(windowHeight, x, yc, z);
            // The next row starts below this piece's drawn height; the next column starts right of
            // the first row's width.
            yc = yc + float(t.getHeight());
        }
        // An empty column draws nothing and then throws.
        if (col.empty()) outside(int(c), 0);
        x = x + float(col[0].getWidth());
    }
}

void TextureWrapper::drawMeeting(int windowHeight, float x, float y, float z, int clipX, int clipY, int clipW,
                                 int clipH) const {
    const float left = float(clipX), top = float(clipY);
    // The 64-bit sum keeps clipX + clipW from overflowing.
    const float right = float(int64_t(clipX) + clipW), bottom = float(int64_t(clipY) + clipH);
    QuadBatch::Scope batch;
    for (size_t c = 0; c < mTextures.size(); ++c) {
        const Column& col = mTextures[c];
        if (col.empty()) outside(int(c), 0);
        const float w = float(col[0].getWidth());
        float yc = y;
        for (const Texture& t : col) {
            const float h = float(t.getHeight());
            // Uses strict tests, so a piece that only touches the rectangle's edge is skipped.
            if (x < right && x + w > left && yc < bottom && yc + h > top) t.draw(windowHeight, x, yc, z);
            yc = yc + h;
        }
        x = x + w;
    }
}

bool TextureWrapper::drawPart(int windowHeight, int x, int y, int clipX, int clipY, int clipW, int clipH) const {
    // Needs the picture to be one whole texture of its own, with every piece unscaled.
    if (!mWholeTexture || !isTexelSized()) return false;
    // mWholeTexture is only set after initAsOneTexture, which requires a piece at [0][0].
    const Texture& first = mTextures[0][0];
    if (!first.isInit() || first.isDeleted()) return false;
    // 64-bit sums: no edge wraps.
    const int64_t w = getWidth(), h = getHeight();
    const int64_t left = std::max<int64_t>(clipX, x), right = std::min<int64_t>(int64_t(clipX) + clipW, x + w);
    const int64_t top = std::max<int64_t>(clipY, y), bottom = std::min<int64_t>(int64_t(clipY) + clipH, y + h);
    // An empty intersection draws nothing but still counts as handled.
    if (left >= right || top >= bottom) return true;
    // The texture's rows run from the picture's bottom up.
    const Texture::TexCoords c{float(double(left - x) / double(w)), float(double(y + h - bottom) / double(h)),
                               float(double(right - x) / double(w)), float(double(y + h - top) / double(h))};
    QuadBatch::Scope batch;
    // Window y grows downward while GL y grows upward, hence windowHeight minus the edges.
    QuadBatch::add(first.getID(), float(left), float(int64_t(windowHeight) - bottom), float(right),
                   float(int64_t(windowHeight) - top), 0.0f, c);
    return true;
}

void TextureWrapper::draw(int windowHeight, int x, int y, int w, int h) const {
    // The factors apply only to this draw; the pieces' stored sizes stay as they are.
    float fx = float(w) / float(getWidth());
    float fy = float(h) / float(getHeight());
    int cx = x;
    int cw = 0;
    QuadBatch::Scope batch;
    for (const Column& col : mTextures) {
        int cy = y;
        for (const Texture& t : col) {
            float pw = fx * float(t.getWidth());
            float ph = fy * float(t.getHeight());
            cw = util::truncateToInt(pw);
            int ch = util::truncateToInt(ph);
            t.draw(windowHeight, cx, cy, cw, ch);
            cy = int32_t(uint32_t(cy) + uint32_t(ch));  // wraps instead of overflowing
        }
        // The next column starts right of the last drawn piece's width in this column.
        cx = int32_t(uint32_t(cx) + uint32_t(cw));
    }
}

}  // namespace quorvel::tessara::drawable
