#include "ui/Font.h"

#include <GL/gl.h>

#include "tessara/drawable/DrawableInputStream.h"
#include "tessara/drawable/QuadBatch.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::ui {

using tessara::drawable::QuadBatch;
using tessara::drawable::TextureCoords;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;

std::unique_ptr<Font> Font::read(tessara::util::DataInputStream& in) {
    std::unique_ptr<Font> font(new Font());
    // Sizes below zero are damage; so is a cell too large for any texture. The default size is
    // kept but read by nothing, so any value will do.
    font->mDefaultFontSize = in.readInt();
    font->mCharHeight = in.readCount("cell height", kMaxCellSize);
    if (font->mCharHeight == 0) throw FormatError("The cell height is 0");
    for (int i = 0; i < kCharCount; ++i)
        font->mCharWidths[size_t(i)] =
            in.readCount("advance width of character " + std::to_string(i + kFirstChar), kMaxCellSize);
    font->mTextureName = in.readUTF();
    auto grid = std::make_shared<TextureWrapper>(TextureWrapper::read(in));
    // Registered only once the whole file has been read, so a damaged file changes nothing.
    TextureManager::addTexture(font->mTextureName, std::move(grid));
    return font;
}

std::unique_ptr<Font> Font::load(const std::string& path) {
    auto location = util::ResourceArchive::locate(path);
    if (!location) throw IOError(path + " (No such file or directory)");
    auto stream = location->open();
    return util::readNamed(path, [&] {
        tessara::drawable::DrawableInputStream in(*stream);
        return read(in);
    });
}

void Font::build() {
    auto grid = TextureManager::getTexture(mTextureName);
    if (!grid) throw IllegalStateError("Font texture \"" + mTextureName + "\" is not registered");
    if (grid->getCols() < 1 || grid->getRows() < 1)
        throw IllegalStateError("Font texture \"" + mTextureName + "\" holds no picture");
    const int width = grid->getWidth();
    if (width <= 0) throw IllegalStateError("Font texture \"" + mTextureName + "\" has no width");
    mTexture = std::move(grid);

    const float inv = 1.0f / float(width);
    const float hT = float(mCharHeight) * inv;
    float u = 0.0f;
    float v = 0.0f;
    mPlaced.fill(false);
    for (size_t i = 0; i < size_t(kCharCount); ++i) {
        const float wT = inv * float(mCharWidths[i]);
        if (u + wT > 1.0f) {
            v = v + hT;
            u = 0.0f;
        }
        if (v + hT > 1.0f) break;
        mChars[i] = CharLocation{u, 1.0f - v};
        mPlaced[i] = true;
        u = u + wT;
    }
}

void Font::drawText(int windowHeight, const std::string& text, int x, int y, float r, float g, float b, float a) const {
    // What an enclosing batch collected is drawn in the colour it was collected under.
    QuadBatch::flush();
    glColor4f(r, g, b, a);
    drawText(windowHeight, text, x, y);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Font::drawText(int windowHeight, const std::string& text, int x, int y) const {
    if (!mTexture) throw IllegalStateError("Font drawn before build");
    // A texture the registry has deleted may have handed its GL name on: draw nothing with it.
    if (mTexture->getTexture(0, 0).isDeleted()) return;
    // What an enclosing batch collected is drawn before the state changes below.
    QuadBatch::Pause pause;
    const bool lighting = glIsEnabled(GL_LIGHTING);
    const bool blend = glIsEnabled(GL_BLEND);
    const bool alphaTest = glIsEnabled(GL_ALPHA_TEST);
    if (lighting) glDisable(GL_LIGHTING);
    if (alphaTest) glDisable(GL_ALPHA_TEST);
    if (!blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // One draw for the whole text: on a software renderer each glyph drawn on its own costs far
    // more than its pixels.
    float left = float(x);
    for (unsigned char c : text) left += addGlyph(c, left, float(windowHeight - y));
    QuadBatch::flush();
    if (lighting) glEnable(GL_LIGHTING);
    if (alphaTest) glEnable(GL_ALPHA_TEST);
    if (!blend) glDisable(GL_BLEND);
}

void Font::drawChar(int code) const {
    if (!mTexture) return;
    QuadBatch::Pause pause;
    const float advance = addGlyph(code, 0.0f, 0.0f);
    QuadBatch::flush();
    glTranslatef(advance, 0.0f, 0.0f);
}

float Font::addGlyph(int code, float left, float bottom) const {
    const int i = code - kFirstChar;
    if (i < 0 || i >= kCharCount) return 0.0f;
    const float sw = float(mCharWidths[size_t(i)]) * mScale;
    // A glyph that did not fit into the texture draws nothing but still advances, so that text
    // keeps the width getWidth gives it.
    if (mPlaced[size_t(i)]) {
        const float width = float(mTexture->getWidth());
        const float wT = float(mCharWidths[size_t(i)]) / width;
        const float hT = float(mCharHeight) / width;
        const float sh = float(mCharHeight) * mScale;
        const CharLocation& loc = mChars[size_t(i)];
        QuadBatch::add(mTexture->getTexture(0, 0).getID(), left, bottom, left + sw, bottom + sh, 0.0f,
                       TextureCoords{loc.x, loc.y - hT, loc.x + wT, loc.y});
    }
    return sw;
}

int Font::getWidth(const std::string& text) const {
    float sum = 0.0f;
    for (unsigned char c : text) {
        const int i = int(c) - kFirstChar;
        if (i >= 0 && i < kCharCount) sum = sum + mScale * float(mCharWidths[size_t(i)]);
    }
    return int(sum);
}

int Font::getWidth(const std::string& text, int pixelHeight) {
    const float saved = mScale;
    setScaleByPixelHeight(pixelHeight);
    const int w = getWidth(text);
    mScale = saved;
    return w;
}

int Font::getHeight() const { return int(mScale * float(mCharHeight)); }

void Font::setScaleByPixelHeight(int px) { mScale = float(px) / float(mCharHeight); }

uint16_t Font::getChar(const std::string& text, size_t i) {
    if (i >= text.size())
        throw IndexError("Character index " + std::to_string(i) + " outside a text of length " +
                         std::to_string(text.size()));
    return uint16_t(int(static_cast<unsigned char>(text[i])) - kFirstChar);
}

int32_t Font::getCharWidth(int code) const {
    const int i = code - kFirstChar;
    return (i < 0 || i >= kCharCount) ? 0 : mCharWidths[size_t(i)];
}

const Font::CharLocation* Font::getCharLocation(int code) const {
    const int i = code - kFirstChar;
    if (i < 0 || i >= kCharCount || !mPlaced[size_t(i)]) return nullptr;
    return &mChars[size_t(i)];
}

}  // namespace quorvel::ui
