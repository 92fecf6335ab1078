#include "tessara/drawable/TextureWrapper.h"

#include <algorithm>
#include <limits>
#include <string>

#include "tessara/util/FloatToInt.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

namespace {
// Drawn sizes are any ints (a file's or a caller's); their sum stops at the ends of the int range.
int clampedSum(int64_t v) {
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
    int32_t n = in.readInt();
    int32_t m = in.readInt();
    if (n < 0 || m < 0)
        throw FormatError("Negative texture grid size " + std::to_string(n) + " x " + std::to_string(m));
    // Columns without rows carry no records, so nothing in the input bounds them: cap both counts.
    if (n > kMaxCells || m > kMaxCells)
        throw FormatError("Texture grid size " + std::to_string(n) + " x " + std::to_string(m) + " is too large");
    std::vector<Column> cells;
    // Columns are added as their records arrive, so a large count costs nothing up front.
    for (int32_t c = 0; c < n; ++c) {
        Column col;
        for (int32_t r = 0; r < m; ++r) col.push_back(Texture::read(in));
        cells.push_back(std::move(col));
    }
    return TextureWrapper(std::move(cells));
}

void TextureWrapper::write(util::DataOutputStream& out) const {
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
    if (mTextures.empty()) outside(0, 0);
    return int(mTextures[0].size());
}

Texture& TextureWrapper::getTexture(int column, int row) {
    if (column < 0 || size_t(column) >= mTextures.size() || row < 0 || size_t(row) >= mTextures[size_t(column)].size())
        outside(column, row);
    return mTextures[size_t(column)][size_t(row)];
}

const Texture& TextureWrapper::getTexture(int column, int row) const {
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
    for (Column& col : mTextures)
        for (Texture& t : col) t.init();
}

void TextureWrapper::destroy() {
    for (Column& col : mTextures)
        for (Texture& t : col) t.destroy();
}

void TextureWrapper::draw(int windowHeight, float x, float y, float z) const {
    for (size_t c = 0; c < mTextures.size(); ++c) {
        const Column& col = mTextures[c];
        float yc = y;
        for (const Texture& t : col) {
            t.draw(windowHeight, x, yc, z);
            yc = yc + float(t.getHeight());
        }
        if (col.empty()) outside(int(c), 0);
        x = x + float(col[0].getWidth());
    }
}

void TextureWrapper::drawMeeting(int windowHeight, float x, float y, float z, int clipX, int clipY, int clipW,
                                 int clipH) const {
    const float left = float(clipX), top = float(clipY);
    const float right = float(int64_t(clipX) + clipW), bottom = float(int64_t(clipY) + clipH);
    for (size_t c = 0; c < mTextures.size(); ++c) {
        const Column& col = mTextures[c];
        if (col.empty()) outside(int(c), 0);
        const float w = float(col[0].getWidth());
        float yc = y;
        for (const Texture& t : col) {
            const float h = float(t.getHeight());
            if (x < right && x + w > left && yc < bottom && yc + h > top) t.draw(windowHeight, x, yc, z);
            yc = yc + h;
        }
        x = x + w;
    }
}

void TextureWrapper::draw(int windowHeight, int x, int y, int w, int h) const {
    float fx = float(w) / float(getWidth());
    float fy = float(h) / float(getHeight());
    int cx = x;
    int cw = 0;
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
        cx = int32_t(uint32_t(cx) + uint32_t(cw));
    }
}

}  // namespace quorvel::tessara::drawable
