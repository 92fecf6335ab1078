#include "ui/screens/CreditsScreen.h"

#include <GL/gl.h>

#include "tessara/TessaraConstants.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"

namespace quorvel::ui::screens {

// Who and what made the game: the project's team, the game's own drawing and sound tools with the
// libraries and typefaces they use, and what the game is tested with. No heading claims a library
// as a designer, and the heading over the tools names both things they made, pictures and sounds.
const std::array<std::vector<std::string>, 3> CreditsScreen::kCreditContents = {{
    {"The Quorvel team"},
    {"Made by the game's own tools", "with Cairo, FreeType and libvorbis", "Typefaces URW P052 and DejaVu Sans"},
    {"The Quorvel team", "GoogleTest and CTest", "Xvfb, Mesa llvmpipe and OpenAL Soft", "xdotool and ImageMagick",
     "AddressSanitizer and UBSan"},
}};

CreditsScreen::CreditsScreen(Window* window, Font* font) : Screen(window, font, "generic_bg") {
    setHasQuitButton(true);
}

void CreditsScreen::startClip() {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    int h = mWindow->getHeight();
    int left = kCreditRect.x, right = kCreditRect.x + kCreditRect.w;
    int top = kCreditRect.y, bottom = kCreditRect.y + kCreditRect.h;
    glBegin(GL_QUADS);
    glVertex2i(left, h - bottom);
    glVertex2i(right, h - bottom);
    glVertex2i(right, h - top);
    glVertex2i(left, h - top);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void CreditsScreen::render(Window& window) {
    Screen::render(window);
    if (tessara::drawable::Window::isStencilSupported()) startClip();
    mAnyDrawn = false;
    int y = mLocation;
    if (mFont) {
        Font& font = *mFont;
        font.setScaleByPixelHeight(kTitleSize);
        drawLine(window, kGameTitle, y, false);
        y += font.getHeight();
        font.setScaleByPixelHeight(kSubTitleSize);
        drawLine(window, kSubTitle, y, true);
        y += font.getHeight() + 50;
        for (size_t s = 0; s < kCreditTitles.size(); ++s) {
            font.setScaleByPixelHeight(kSectionTitleSize);
            drawLine(window, kCreditTitles[s], y, true);
            y += font.getHeight();
            font.setScaleByPixelHeight(kSectionTextSize);
            for (const std::string& line : kCreditContents[s]) {
                drawLine(window, line, y, false);
                y += font.getHeight();
            }
            y += 25;
        }
        font.resetScale();
    }
    scroll(tessara::TessaraConstants::currentTimeMillis());
    glDisable(GL_STENCIL_TEST);
    if (!mAnyDrawn) setStatus(STATUS_CONTINUE);
}

void CreditsScreen::scroll(int64_t now) {
    // The first frame only starts the clock; a clock set back starts it again.
    if (mLastScroll == 0 || now < mLastScroll) {
        mLastScroll = now;
        return;
    }
    int d = int(double(now - mLastScroll) * kScrollSpeed);
    if (d > 0) {
        mLocation -= d;
        mLastScroll = now;
    }
}

void CreditsScreen::drawLine(Window& window, const std::string& text, int y, bool isTitle) {
    if (!mFont || y <= 0 || y >= window.getHeight()) return;
    Font& font = *mFont;
    int x = kCreditRect.x + (kCreditRect.w - font.getWidth(text)) / 2;
    const int base = y + font.getHeight();
    if (isTitle) {
        // White alone is faint on the light paper: a dark rim round every letter carries it.
        for (int dx = -kTitleOutline; dx <= kTitleOutline; ++dx)
            for (int dy = -kTitleOutline; dy <= kTitleOutline; ++dy)
                if (dx != 0 || dy != 0) font.drawText(window, text, x + dx, base + dy, kColorTitleOutline);
    }
    const Color& c = isTitle ? kColorTitle : kColorText;
    glColor4f(c.r, c.g, c.b, c.a);
    font.drawText(window, text, x, base);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    mAnyDrawn = true;
}

}  // namespace quorvel::ui::screens
