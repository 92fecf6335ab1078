#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AbstractScreen.h"
#include "ui/Rectangle.h"
#include "ui/WidgetSlot.h"
#include "ui/frameplan/FramePlan.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonListener.h"
#include "ui/widgets/Label.h"

namespace quorvel::ui {

// A full-window page of the game: a background picture, optionally the small logo and the total
// score in the right-hand column, the quit button and a message along the bottom edge. Keys,
// clicks and controller presses that nothing else takes become the status codes that make the
// game go on or quit.
//
// A subclass that overrides render(Window&) adds `using Screen::render;` to keep render().
class Screen : public AbstractScreen, public widgets::ButtonListener {
public:
    static constexpr int kLogoY = 20;
    static constexpr int kQuitButtonX = 619;
    static constexpr int kQuitButtonY = 485;
    static constexpr int kTotalScoreBoxX = 612;
    static constexpr int kTotalScoreBoxY = 228;
    static constexpr int kTotalScoreTitleX = 656;
    static constexpr int kTotalScoreTitleY = 236;
    static constexpr int kPointTitleFontSize = 12;
    static constexpr int kTotalScoreX = 656;
    static constexpr int kTotalScoreY = 252;
    static constexpr int kTotalScoreW = 124;
    static constexpr int kTotalScoreH = 18;
    static constexpr int kPointFontSize = 18;
    static constexpr int kMessageX = 0;
    static constexpr int kMessageY = 548;
    static constexpr int kMessageW = 600;
    static constexpr int kMessageH = 24;
    static constexpr int kMinBottomMessageSize = 20;
    static constexpr int kMaxBottomMessageSize = 24;
    static constexpr Color kColorText{128, 29, 4};
    static constexpr Color kPointColor{255, 255, 255};

    Screen(Window* window, Font* font, const std::string& backgroundName);
    // With the background "generic_bg".
    Screen(Window* window, Font* font);

    using AbstractScreen::render;

    void setScore(int score) { mScore = score; }
    int getScore() const { return mScore; }
    void setHasScore(bool show);
    void setHasQuitButton(bool show);
    void setHasLogo(bool hasLogo) { mHasLogo = hasLogo; }
    bool getHasLogo() const { return mHasLogo; }
    void setContinueOnAnyKey(bool on) { mContinueOnAnyKey = on; }
    void setContinueOnMouseClick(bool on) { mContinueOnMouseClick = on; }
    void setContinueOnControllerPress(bool on) { mContinueOnControllerPress = on; }
    bool getContinueOnAnyKey() const { return mContinueOnAnyKey; }
    bool getContinueOnMouseClick() const { return mContinueOnMouseClick; }
    bool getContinueOnControllerPress() const { return mContinueOnControllerPress; }
    // Shows the text centred along the bottom edge; none hides it.
    void setBottomMessage(const std::optional<std::string>& text);
    void setBottomMessageThrobbing(bool throbbing);
    const std::string& getBGName() const { return mBGTexture; }

    // The quit button's click sets STATUS_QUIT; subclasses handle their own buttons.
    void buttonPressed(int id) override;

    // The decorations, for subclasses and tests (null until first wanted).
    widgets::Button* getQuitButton() const { return mButtonQuit.get(); }
    widgets::Label* getScoreLabel() const { return mLabelScore.get(); }
    widgets::Label* getBottomMessageLabel() const { return mLabelBottomMessage.get(); }

    // Lets the frame's plan prepare this screen's page before the window is cleared.
    void prepareFrame() override;
    // How this screen's frames are drawn: its page and, for the maze view, the whole frame.
    frameplan::FramePlan& getFramePlan() { return mPlan; }
    const frameplan::FramePlan& getFramePlan() const { return mPlan; }

protected:
    void render(Window& window) override;
    // The pictures that stay put on the page's background (the logo, the score box), where they
    // go; sets the score label's text.
    std::vector<frameplan::Picture> getPagePictures();
    // Escape quits; any other key continues when the screen continues on any key.
    bool unhandledKeyPress(int key, char c) override;
    bool unhandledMouseRelease() override;
    bool unhandledControllerPress() override;

    bool mContinueOnAnyKey = true;
    bool mContinueOnMouseClick = true;
    std::string mBGTexture;
    WidgetSlot<widgets::Button> mButtonQuit;
    WidgetSlot<widgets::Label> mLabelScore;
    int32_t mLabelScoreTitleID = -1;
    WidgetSlot<widgets::Label> mLabelBottomMessage;
    int32_t mScore = 0;
    bool mContinueOnControllerPress = true;
    bool mHasLogo = false;

private:
    frameplan::FramePlan mPlan;
};

}  // namespace quorvel::ui
