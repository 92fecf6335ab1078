#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Screen.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"

namespace quorvel::ui::screens {

// The title page: the splash picture and, once everything is loaded, the main menu and the quit
// button in the right column. Until then the column says that the game is loading.
class IntroScreen : public Screen {
public:
    static constexpr int32_t ACTION_NONE = 0;
    static constexpr int32_t ACTION_START_GAME = 1;
    static constexpr int32_t ACTION_SHOW_HIGHSCORES = 2;
    static constexpr int32_t ACTION_SHOW_CREDITS = 5;
    static constexpr int kMessageFontSize = 16;
    static constexpr int kVersionFontSize = 12;
    static constexpr Color kColorText{128, 29, 4};
    static constexpr Color kColorVersion{255, 255, 255};
    static constexpr const char* kLoadingText = "Loading\n Please Wait";
    static constexpr int kMenuY = 16;
    static constexpr int kMenuGap = 2;

    IntroScreen(Window* window, Font* font, const std::string& version);

    using Screen::render;

    // Loading is complete: the quit button and the menu appear, the loading text goes. Only the
    // first call does anything.
    void setDoneLoading();
    bool isDoneLoading() const { return mButtonStartGame != nullptr; }
    int getAction() const { return mAction; }
    void clearAction() { mAction = ACTION_NONE; }
    void buttonPressed(int id) override;

    // Null until loading is done (the screen owns them).
    widgets::Button* getStartGameButton() const { return mButtonStartGame; }
    widgets::Button* getHighScoreButton() const { return mButtonHighScore; }
    widgets::Button* getCreditsButton() const { return mButtonCredits; }
    widgets::Label& getLoadingLabel() const { return *mLabelLoading; }
    widgets::Label& getVersionLabel() const { return *mLabelVersion; }

protected:
    void render(Window& window) override;

private:
    // Hidden until loading is done; the screen listens to it.
    std::unique_ptr<widgets::Button> makeMenuButton(const std::string& up, const std::string& down);
    widgets::Button* addMenuButton(std::unique_ptr<widgets::Button> button, int x, int y);

    int32_t mAction = ACTION_NONE;
    // Owned by the screen's widget map.
    widgets::Button* mButtonStartGame = nullptr;
    widgets::Button* mButtonHighScore = nullptr;
    widgets::Button* mButtonCredits = nullptr;
    widgets::Label* mLabelLoading = nullptr;
    widgets::Label* mLabelVersion = nullptr;
};

}  // namespace quorvel::ui::screens
