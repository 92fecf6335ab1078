#include "ui/Screen.h"

#include <GL/gl.h>

#include <iostream>
#include <utility>

#include "tessara/drawable/PixelExact.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"

namespace quorvel::ui {

using tessara::drawable::QuadBatch;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;
using widgets::Button;
using widgets::Label;

Screen::Screen(Window* window, Font* font, const std::string& backgroundName)
    : AbstractScreen(window, font), mBGTexture(backgroundName) {}

Screen::Screen(Window* window, Font* font) : Screen(window, font, "generic_bg") {}

void Screen::render(Window& window) { renderPage(window, Rectangle()); }

bool Screen::isPlain(const TextureWrapper& bg) {
    // An opaque background drawn texel for pixel gives the same pixels without the alpha test and
    // reading the nearest texel, and a software renderer fills those far faster.
    if (!bg.isOpaque() || !bg.isTexelSized() || glIsEnabled(GL_LIGHTING) || !tessara::drawable::isPixelExact())
        return false;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    return colour[3] == 1.0f;
}

void Screen::drawBackground(Window& window, const Rectangle& covered) {
    auto bg = TextureManager::getTexture(mBGTexture);
    if (!bg) {
        std::cout << "Null background: " << mBGTexture << std::endl;
        return;
    }
    const bool plain = isPlain(*bg);
    bg->setNearest(plain);
    QuadBatch::AlphaTestOff alphaTestOff(plain);
    drawBackgroundPicture(window, *bg, covered, plain);
}

void Screen::drawBackgroundPicture(Window& window, const TextureWrapper& bg, const Rectangle& covered, bool plain) {
    const int ww = window.getWidth(), wh = window.getHeight();
    const Rectangle c = covered.intersect(Rectangle(0, 0, ww, wh));
    if (c.isEmpty()) {
        bg.draw(wh, 0.0f, 0.0f, 0.0f);
        return;
    }
    const std::vector<Rectangle> strips = PageComposite::around(c, ww, wh);
    // Every pixel drawn is the one a whole drawing gives. Texel for pixel, reading the nearest
    // texel, a picture of one texture is cut to each strip: four rectangles in one draw, which a
    // software renderer fills far faster than the picture's pieces under a scissor each.
    if (plain) {
        QuadBatch::Scope batch;
        bool cut = true;
        for (const Rectangle& s : strips) cut = cut && bg.drawPart(wh, 0, 0, s.x, s.y, s.w, s.h);
        if (cut) return;
    }
    // Otherwise the picture is drawn whole under a scissor for each strip.
    glEnable(GL_SCISSOR_TEST);
    for (const Rectangle& s : strips) {
        if (s.w <= 0 || s.h <= 0) continue;
        glScissor(s.x, wh - s.y - s.h, s.w, s.h);
        bg.drawMeeting(wh, 0.0f, 0.0f, 0.0f, s.x, s.y, s.w, s.h);
    }
    glDisable(GL_SCISSOR_TEST);
}

void Screen::renderPage(Window& window, const Rectangle& covered) {
    mStill.clear();
    if (mHasLogo) {
        if (auto logo = TextureManager::getTexture("logo_small"))
            mStill.push_back({logo, 600 + (200 - logo->getWidth()) / 2, kLogoY});
    }
    if (mLabelScore) {
        if (auto box = TextureManager::getTexture("totalscore_box"))
            mStill.push_back({box, kTotalScoreBoxX, kTotalScoreBoxY});
        mLabelScore->setText(std::to_string(mScore));
    }
    const size_t own = mStill.size();
    mPageComposed = false;
    if (mComposite) {
        addStillPictures(mStill);
        mPageComposed = drawComposite(window, covered);
    }
    if (mPageComposed) return;
    drawBackground(window, covered);
    for (size_t i = 0; i < own; ++i)
        mStill[i].texture->draw(window.getHeight(), float(mStill[i].x), float(mStill[i].y), 0.0f);
}

void Screen::setComposesPage(bool on) {
    if (!on) {
        mComposite.reset();
        mWantedBackground.reset();
        mWantedPictures.clear();
    } else if (!mComposite) {
        mComposite = std::make_unique<PageComposite>();
    }
}

bool Screen::drawComposite(Window& window, const Rectangle& covered) {
    auto bg = TextureManager::getTexture(mBGTexture);
    // The composite holds what the page draws under its usual state: a background drawn texel
    // for pixel onto a window cleared to black, then the pictures with the alpha test, without
    // blending, in white.
    if (!bg || !isPlain(*bg) || !Window::isClearedToBlack() || !glIsEnabled(GL_ALPHA_TEST) || glIsEnabled(GL_BLEND) ||
        glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_SCISSOR_TEST))
        return false;
    if (!QuadBatch::isCurrentColourWhite()) return false;
    if (mComposite->draw(window, *bg, mStill, covered)) return true;
    mWantedBackground = bg;
    mWantedPictures = mStill;
    return false;
}

void Screen::prepareFrame() {
    if (!mComposite || !mWantedBackground) return;
    const auto bg = std::exchange(mWantedBackground, nullptr);
    const auto pictures = std::exchange(mWantedPictures, {});
    Window& window = *getWindow();
    // Where the GL cannot draw into textures, the page stays drawn picture by picture.
    const bool made = mComposite->make(window, bg, pictures, [&] {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_ALPHA_TEST);
        for (GLenum off : {GL_BLEND, GL_LIGHTING, GL_STENCIL_TEST, GL_SCISSOR_TEST}) glDisable(off);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        bg->setNearest(true);
        {
            QuadBatch::AlphaTestOff alphaTestOff(true);
            drawBackgroundPicture(window, *bg, Rectangle(), true);
        }
        for (const PageComposite::Picture& p : pictures)
            p.texture->draw(window.getHeight(), float(p.x), float(p.y), 0.0f);
        QuadBatch::flush();
        glPopAttrib();
    });
    if (!made) mComposite.reset();
}

void Screen::setHasScore(bool show) {
    if (show) {
        if (mLabelScoreTitleID == -1) {
            auto title = std::make_unique<Label>(mFont, kPointTitleFontSize, "Total Score:");
            title->setTextColor(kPointColor);
            title->setEnabled(false);
            mLabelScoreTitleID = addWidget(std::move(title), kTotalScoreTitleX, kTotalScoreTitleY);
        }
        if (!mLabelScore) {
            auto score =
                std::make_unique<Label>(mFont, kPointFontSize, std::to_string(mScore), kTotalScoreW, kTotalScoreH);
            score->setTextColor(kPointColor);
            score->setHorizontalAlign(Label::RIGHT);
            score->setEnabled(false);
            mLabelScore.reset(std::move(score));
        }
        mLabelScore.addTo(*this, kTotalScoreX, kTotalScoreY);
    } else {
        mLabelScore.removeFrom(*this);
        if (mLabelScoreTitleID != -1) {
            removeWidget(mLabelScoreTitleID);
            mLabelScoreTitleID = -1;
        }
    }
}

void Screen::setHasQuitButton(bool show) {
    if (show) {
        if (!mButtonQuit) {
            auto quit = std::make_unique<Button>("quit_off", "quit_on");
            quit->addListener(this);
            mButtonQuit.reset(std::move(quit));
        }
        mButtonQuit.addTo(*this, kQuitButtonX, kQuitButtonY);
    } else {
        mButtonQuit.removeFrom(*this);
    }
}

void Screen::setBottomMessage(const std::optional<std::string>& text) {
    if (!text) {
        mLabelBottomMessage.removeFrom(*this);
        return;
    }
    if (!mLabelBottomMessage) {
        auto label = std::make_unique<Label>(mFont, kMinBottomMessageSize, *text, kMessageW, kMessageH);
        label->setMinFontSize(kMinBottomMessageSize);
        label->setMaxFontSize(kMaxBottomMessageSize);
        label->setVerticalAlign(Label::CENTER);
        label->setHorizontalAlign(Label::CENTER);
        label->setTextColor(kColorText);
        mLabelBottomMessage.reset(std::move(label));
    }
    mLabelBottomMessage->setText(*text);
    mLabelBottomMessage.addTo(*this, kMessageX, kMessageY);
}

void Screen::setBottomMessageThrobbing(bool throbbing) {
    if (mLabelBottomMessage) mLabelBottomMessage->setThrobbing(throbbing);
}

void Screen::buttonPressed(int id) {
    if (mButtonQuit && mButtonQuit->getParent() == this && id == mButtonQuit->getID()) setStatus(STATUS_QUIT);
}

bool Screen::unhandledKeyPress(int key, char) {
    if (key == KEY_ESCAPE) {
        setStatus(STATUS_QUIT);
        return true;
    }
    if (!mContinueOnAnyKey) return false;
    setStatus(STATUS_CONTINUE);
    return true;
}

bool Screen::unhandledMouseRelease() {
    if (!mContinueOnMouseClick) return false;
    setStatus(STATUS_CONTINUE);
    return true;
}

bool Screen::unhandledControllerPress() {
    if (!mContinueOnControllerPress) return false;
    setStatus(STATUS_CONTINUE);
    return true;
}

}  // namespace quorvel::ui
