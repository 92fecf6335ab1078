// The yardstick of the frame benchmarks: the cheapest frame the stack can show (clear, one
// textured quad, swap) in the game's own window, drawn with the window's projection.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "tessara/drawable/Window.h"

namespace bench {

class BareLoop {
public:
    static constexpr int kSide = 256;

    BareLoop() {
        std::vector<uint32_t> pixels(kSide * kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                pixels[y * kSide + x] = ((x / 32 + y / 32) % 2) ? 0xff3070c0u : 0xffe0c080u;
            }
        }
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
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
        const float x = (window.getWidth() - kSide) / 2.0f;
        const float y = (window.getHeight() - kSide) / 2.0f;
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(x, y);
        glTexCoord2f(1, 0);
        glVertex2f(x + kSide, y);
        glTexCoord2f(1, 1);
        glVertex2f(x + kSide, y + kSide);
        glTexCoord2f(0, 1);
        glVertex2f(x, y + kSide);
        glEnd();
        window.show();
    }

private:
    GLuint mTexture = 0;
};

}  // namespace bench
