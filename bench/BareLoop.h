// The yardsticks of the frame benchmarks, drawn in the game's own window with the window's
// projection: the cheapest frame the stack can show (clear, one 256 x 256 textured quad, swap),
// and the cheapest frame that paints the whole window (clear, one quad of the window's size drawn
// texel for pixel with the nearest texel, its texture replacing the colour, swap). A play frame
// paints the whole window, so the second tells how near it comes to what that costs at least.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "tessara/drawable/Window.h"

namespace bench {

class BareLoop {
public:
    static constexpr int kSide = 256;
    enum class Kind { kSquare, kWholeWindow };

    // A whole-window loop needs the window's size: its texture is a power of two that holds it.
    explicit BareLoop(Kind kind = Kind::kSquare, int windowWidth = 800, int windowHeight = 600)
        : mKind(kind),
          mWidth(kind == Kind::kSquare ? kSide : windowWidth),
          mHeight(kind == Kind::kSquare ? kSide : windowHeight) {
        mTextureWidth = powerOfTwo(mWidth);
        mTextureHeight = powerOfTwo(mHeight);
        std::vector<uint32_t> pixels(size_t(mTextureWidth) * size_t(mTextureHeight));
        for (int y = 0; y < mTextureHeight; ++y) {
            for (int x = 0; x < mTextureWidth; ++x) {
                pixels[size_t(y) * size_t(mTextureWidth) + size_t(x)] =
                    ((x / 32 + y / 32) % 2) ? 0xff3070c0u : 0xffe0c080u;
            }
        }
        const GLint filter = kind == Kind::kSquare ? GL_LINEAR : GL_NEAREST;
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mTextureWidth, mTextureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    ~BareLoop() { glDeleteTextures(1, &mTexture); }
    BareLoop(const BareLoop&) = delete;
    BareLoop& operator=(const BareLoop&) = delete;

    // One frame: clear, the quad in the middle of the window, swap.
    void frame(quorvel::tessara::drawable::Window& window) const {
        window.clear();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glColor4f(1, 1, 1, 1);
        const bool whole = mKind == Kind::kWholeWindow;
        if (whole) {
            glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_BLEND);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        }
        const float x = float(window.getWidth() - mWidth) / 2.0f;
        const float y = float(window.getHeight() - mHeight) / 2.0f;
        const float s = float(mWidth) / float(mTextureWidth), t = float(mHeight) / float(mTextureHeight);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(x, y);
        glTexCoord2f(s, 0);
        glVertex2f(x + float(mWidth), y);
        glTexCoord2f(s, t);
        glVertex2f(x + float(mWidth), y + float(mHeight));
        glTexCoord2f(0, t);
        glVertex2f(x, y + float(mHeight));
        glEnd();
        if (whole) glPopAttrib();
        window.show();
    }

private:
    static int powerOfTwo(int n) {
        int p = 1;
        while (p < n) p *= 2;
        return p;
    }

    Kind mKind;
    int mWidth;
    int mHeight;
    int mTextureWidth = 0;
    int mTextureHeight = 0;
    GLuint mTexture = 0;
};

}  // namespace bench
