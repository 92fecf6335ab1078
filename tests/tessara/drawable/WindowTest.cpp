/*
 * Tests what a freshly created Window leaves in the GL state and what its clear() wipes. The
 * fixture makes an 800x600 window in SetUp and destroys it in TearDown, so every test starts with
 * a new window. Two static helpers draw a plain quad in immediate mode and read back one stencil
 * value. The tests switch texturing off while they draw, then read pixels back to check the
 * result.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tessara/drawable/Window.h"

using namespace quorvel::tessara;
using namespace quorvel::tessara::drawable;

namespace {

class WindowTest : public ::testing::Test {
protected:
    // The fixture keeps the address of the reference that createWindow returns. TearDown ends that
    // window, so the pointer is never used across tests.
    void SetUp() override { window = &Window::createWindow("window", 800, 600, 16, false, 0, 0, 1); }
    void TearDown() override { Window::destroyWindow(); }

    // Covers (x, y) to (x + size, y + size) in the current colour. For example, fillSquare(100,
    // 100, 20) spans 100..120 on both axes, so the probe at (110, 110) lies inside it.
    static void fillSquare(float x, float y, float size) {
        glBegin(GL_QUADS);
        glVertex2f(x, y);
        glVertex2f(x + size, y);
        glVertex2f(x + size, y + size);
        glVertex2f(x, y + size);
        glEnd();
    }
    static int stencilAt(int x, int y) {
        GLubyte s = 0;
        // s starts at 0, so a read that writes nothing reports an empty stencil.
        glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
        return s;
    }

    Window* window = nullptr;
};

}  // namespace

// A stencil mask drawn in one frame must not survive into the next.
TEST_F(WindowTest, ClearAlsoEmptiesTheStencilBuffer) {
    window->clear();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    // With GL_REPLACE on every outcome, the reference 1 is written wherever the square covers,
    // whatever the depth test gives.
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    fillSquare(100, 100, 20);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_TEXTURE_2D);
    // ASSERT rather than EXPECT: if the mask never got written, the check after the second clear
    // would prove nothing.
    ASSERT_EQ(stencilAt(110, 110), 1);

    window->clear();
    EXPECT_EQ(stencilAt(110, 110), 0);
}

// Pixels with alpha below one half never reach the screen; the model-view matrix is current.
TEST_F(WindowTest, AlphaTestAndMatricesAfterCreation) {
    GLint func = 0;
    GLfloat ref = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(func, GL_GREATER);
    EXPECT_FLOAT_EQ(ref, 0.5f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    window->clear();
    glDisable(GL_TEXTURE_2D);
    // An alpha of 0.45 fails GL_GREATER 0.5, so that square leaves the cleared red of 0. The 0.55
    // square passes and writes white, red 255.
    glColor4f(1, 1, 1, 0.45f);
    fillSquare(10, 10, 4);
    glColor4f(1, 1, 1, 0.55f);
    fillSquare(20, 10, 4);
    glEnable(GL_TEXTURE_2D);
    GLubyte px[4];
    glReadPixels(11, 11, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    glReadPixels(21, 11, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
}
