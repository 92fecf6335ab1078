/*
 * Keeps a spotlight's window-pixel centre and radius alongside a GL light position derived from
 * them, and pushes colour, position and cone into a fixed-function GL light on enable.
 */
#include "ui/Spotlight.h"

#include <GL/gl.h>

#include "tessara/drawable/Window.h"

namespace quorvel::ui {

Spotlight::Spotlight(const tessara::drawable::Window& window, int32_t x, int32_t y, int32_t radius)
    : mWindow(&window),
      mX(x),
      mY(y),
      mRadius(radius),
      mLocation{float(x), float(window.getHeight() - y), float(radius), 1.0f} {}

void Spotlight::setLocation(int32_t x, int32_t y) {
    mX = x;
    mY = y;
    mLocation[0] = float(x);
    // GL rows count up from the bottom, so in a 600-pixel window y = 100 becomes 500.
    mLocation[1] = float(mWindow->getHeight() - y);
}

void Spotlight::setRadius(int32_t r) {
    mRadius = r;
    mLocation[2] = float(r);
}

void Spotlight::setColor(float r, float g, float b, float a) { mColor = {r, g, b, a}; }

void Spotlight::enable(int light) const {
    const GLenum l = GLenum(light);
    glEnable(l);
    glLightfv(l, GL_DIFFUSE, mColor.data());
    // GL transforms this position by the modelview matrix current at the call, so the matrix in
    // effect then places the light.
    glLightfv(l, GL_POSITION, mLocation.data());
    glLightf(l, GL_SPOT_CUTOFF, 45.0f);
    glLightfv(l, GL_SPOT_DIRECTION, kDirection.data());
}

void Spotlight::disable(int light) const { glDisable(GLenum(light)); }

}  // namespace quorvel::ui
