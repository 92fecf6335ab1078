/*
 * Owns the program's single OpenGL window. createWindow builds it once and later calls return the
 * same one, getWindow throws until it exists, and destroyWindow frees it and restores the display.
 * The constructor asks the platform window system for a fullscreen mode or a plain window, then
 * setUpGl sets the projection so that the header's pixel mapping holds. Each frame the screen
 * calls clear, draws, then submit and show, while update pumps the platform's messages. Every
 * query other than the size is passed straight to the platform window system.
 */
#include "tessara/drawable/Window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/PlatformError.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

std::unique_ptr<Window> Window::sWindow;
int Window::sStencilBits = 1;

Window& Window::createWindow(const std::string& title, int width, int height, int bitsPerPixel, bool fullscreen) {
    // Asks for zero alpha, depth and stencil bits.
    return createWindow(title, width, height, bitsPerPixel, fullscreen, 0, 0, 0);
}

Window& Window::createWindow(const std::string& title, int width, int height, int bitsPerPixel, bool fullscreen,
                             int alphaBits, int depthBits, int stencilBits) {
    // A second call returns the existing window and ignores its arguments, size and fullscreen
    // mode included.
    if (sWindow) return *sWindow;
    std::unique_ptr<Window> w(
        new Window(title, width, height, bitsPerPixel, fullscreen, alphaBits, depthBits, stencilBits));
    sWindow = std::move(w);
    return *sWindow;
}

Window& Window::getWindow() {
    if (!sWindow) throw RuntimeError("Window not initialized.");
    return *sWindow;
}

Window::Window(const std::string& title, int width, int height, int bitsPerPixel, bool fullscreen, int alphaBits,
               int depthBits, int stencilBits)
    : mWidth(width), mHeight(height) {
    platform::WindowSystem& ws = platform::WindowSystem::instance();
    bool created = false;
    // Why no window was made, told after the general message.
    std::string reason;
    // In fullscreen the display must offer exactly width x height at bitsPerPixel or more. The
    // modes are tried in the platform's order, and only the failure of the last one is an error.
    // If no mode fits, reason keeps noModeReason's list and the final throw reports it.
    if (fullscreen) {
        std::vector<platform::DisplayMode> modes;
        try {
            modes = findDisplayModes(width, height, bitsPerPixel);
            if (modes.empty()) reason = noModeReason(width, height, bitsPerPixel);
        } catch (const Error& e) {
            reason = e.what();
        }
        const platform::DisplayMode* chosen = nullptr;
        for (size_t i = 0; i < modes.size(); ++i) {
            try {
                ws.setDisplayMode(modes[i]);
                chosen = &modes[i];
                break;
            } catch (const Error& e) {
                if (i + 1 == modes.size()) {
                    throw IllegalStateError(std::string("Unable to set display mode during window creation: ") +
                                            e.what());
                }
            }
        }
        if (chosen) {
            try {
                // The window takes the chosen mode's depth, which can exceed the depth that was
                // asked for.
                ws.createFullscreen(title, chosen->bitsPerPixel, alphaBits, depthBits, stencilBits);
            } catch (const Error& e) {
                throw IllegalStateError(std::string("Unable to initialize OpenGL: ") + e.what());
            }
            created = true;
        }
    } else {
        try {
            ws.createWindowed(title, 0, 0, width, height, bitsPerPixel, alphaBits, depthBits, stencilBits);
        } catch (const Error& e) {
            throw IllegalStateError(std::string("Unable to initialize OpenGL: ") + e.what());
        }
        created = true;
    }
    if (!created) throw IllegalStateError("Unknown error initializing window. " + reason);
    setUpGl(width, height);
}

void Window::setUpGl(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    // The eye stands at distance height. A 53.13-degree field of view at that distance shows
    // height units at depth 0, because tan 26.565° is 0.5, so one unit is one pixel. For example,
    // with a window 600 high the eye is at 600 and the half-view is 300.
    gluPerspective(static_cast<double>(53.13f), static_cast<double>(aspect), 0.0, static_cast<double>(height));
    // The eye looks down the negative z axis at the window's centre, which puts (0, 0) at the
    // bottom left.
    gluLookAt(width / 2.0f, height / 2.0f, static_cast<float>(height), width / 2.0f, height / 2.0f, 0, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    // Texels with alpha of 0.5 or less are discarded rather than blended.
    glAlphaFunc(GL_GREATER, 0.5f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0, 0, 0, 0);
}

void Window::destroyWindow() {
    if (sWindow) {
        sWindow->mWidth = 0;
        sWindow->mHeight = 0;
    }
    sWindow.reset();
    platform::WindowSystem& ws = platform::WindowSystem::instance();
    // With nothing created, only the display mode is reset. This also undoes a mode that was set
    // before createFullscreen failed.
    if (ws.isCreated()) ws.destroy();
    ws.resetDisplayMode();
}

void Window::clear() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Resets the current matrix, the modelview one after setUpGl, for the next frame's drawing.
    glLoadIdentity();
}

bool Window::isClearedToBlack() {
    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    // Alpha is not compared.
    return colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f;
}

void Window::update() { platform::WindowSystem::instance().processMessages(); }
void Window::submit() { glFlush(); }
void Window::show() { platform::WindowSystem::instance().swapBuffers(); }
bool Window::isMinimized() const { return platform::WindowSystem::instance().isMinimized(); }
bool Window::isCloseRequested() const { return platform::WindowSystem::instance().isCloseRequested(); }

std::string Window::noModeReason(int width, int height, int bitsPerPixel) {
    // For example: "The display has no 800x600 mode of 32 or more bits per pixel; its modes:
    // 1024x768x32 640x480x16".
    std::string text = "The display has no " + std::to_string(width) + "x" + std::to_string(height) + " mode of " +
                       std::to_string(bitsPerPixel) + " or more bits per pixel; its modes:";
    const auto modes = platform::WindowSystem::instance().availableDisplayModes();
    if (modes.empty()) text += " none";
    for (const auto& m : modes)
        text += " " + std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bitsPerPixel);
    return text;
}

std::vector<platform::DisplayMode> Window::findDisplayModes(int width, int height, int bitsPerPixel) const {
    std::vector<platform::DisplayMode> out;
    // Keeps the platform's order, which is the order in which the constructor tries the modes.
    for (const auto& m : platform::WindowSystem::instance().availableDisplayModes()) {
        if (m.width == width && m.height == height && m.bitsPerPixel >= bitsPerPixel) out.push_back(m);
    }
    return out;
}

}  // namespace quorvel::tessara::drawable
