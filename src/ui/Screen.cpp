/*
 * Draws a page through its frame plan: the background name plus the small pictures that
 * getPagePictures collects each frame. Optional decorations (score title and value, quit button,
 * bottom message) are created the first time they are asked for, then added to or removed from the
 * widget set. Unhandled input becomes STATUS_QUIT or STATUS_CONTINUE according to the continue
 * flags.
 */
#include "ui/Screen.h"

#include "tessara/drawable/TextureManager.h"

namespace quorvel::ui {

using tessara::drawable::TextureManager;
using widgets::Button;
using widgets::Label;

Screen::Screen(Window* window, Font* font, const std::string& backgroundName)
    : AbstractScreen(window, font), mBGTexture(backgroundName) {}

Screen::Screen(Window* window, Font* font) : Screen(window, font, "generic_bg") {}

// The pictures are gathered again on every render, so turning the logo or score on or off shows in
// the next frame.
void Screen::render(Window& window) { mPlan.drawPage(window, mBGTexture, getPagePictures()); }

std::vector<frameplan::Picture> Screen::getPagePictures() {
    std::vector<frameplan::Picture> pictures;
    if (mHasLogo) {
        if (auto logo = TextureManager::getTexture("logo_small"))
            pictures.push_back({logo, 600 + (200 - logo->getWidth()) / 2, kLogoY});
    }
    if (mLabelScore) {
        if (auto box = TextureManager::getTexture("totalscore_box"))
            pictures.push_back({box, kTotalScoreBoxX, kTotalScoreBoxY});
        // setScore only stores the number; the label text is refreshed here, once per frame.
        mLabelScore->setText(std::to_string(mScore));
    }
    return pictures;
}

void Screen::prepareFrame() {
    // Skipped when the screen has no window.
    if (Window* window = getWindow()) mPlan.prepare(*window);
}

void Screen::setHasScore(bool show) {
    if (show) {
        // -1 means no title widget exists. addWidget's returned id is kept so the title can be
        // removed later.
        if (mLabelScoreTitleID == -1) {
            auto title = std::make_unique<Label>(mFont, kPointTitleFontSize, "Total Score:");
            title->setTextColor(kPointColor);
            title->setEnabled(false);
            mLabelScoreTitleID = addWidget(std::move(title), kTotalScoreTitleX, kTotalScoreTitleY);
        }
        // The label is created only once; later calls reuse what the slot holds.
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
            // Resetting to -1 lets the next show create the title again.
            mLabelScoreTitleID = -1;
        }
    }
}

void Screen::setHasQuitButton(bool show) {
    if (show) {
        if (!mButtonQuit) {
            auto quit = std::make_unique<Button>("quit_off", "quit_on");
            // Registering the screen as listener is what routes the click to buttonPressed.
            quit->addListener(this);
            mButtonQuit.reset(std::move(quit));
        }
        mButtonQuit.addTo(*this, kQuitButtonX, kQuitButtonY);
    } else {
        mButtonQuit.removeFrom(*this);
    }
}

void Screen::setBottomMessage(const std::optional<std::string>& text) {
    // A missing text hides the label, but the slot keeps it along with its settings.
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
    // Runs on every call, so a label that already exists also gets the new text.
    mLabelBottomMessage->setText(*text);
    mLabelBottomMessage.addTo(*this, kMessageX, kMessageY);
}

void Screen::setBottomMessageThrobbing(bool throbbing) {
    if (mLabelBottomMessage) mLabelBottomMessage->setThrobbing(throbbing);
}

void Screen::buttonPressed(int id) {
    // A parent test makes a quit button that is removed but still held unable to quit.
    if (mButtonQuit && mButtonQuit->getParent() == this && id == mButtonQuit->getID()) setStatus(STATUS_QUIT);
}

bool Screen::unhandledKeyPress(int key, char) {
    // Escape quits whatever the continue flags say. Returning false leaves the key unhandled for
    // the caller.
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
