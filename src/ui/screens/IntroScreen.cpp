/*
 * Shows a loading label in the right column and the version at the bottom left, then, when
 * setDoneLoading is called, swaps the label for three stacked menu buttons. The screen listens to
 * the buttons, and buttonPressed turns the pressed button's id into mAction.
 */
#include "ui/screens/IntroScreen.h"

#include <memory>

#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"

namespace quorvel::ui::screens {

using tessara::drawable::TextureManager;
using widgets::Button;
using widgets::Label;

IntroScreen::IntroScreen(Window* window, Font* font, const std::string& version) : Screen(window, font, "generic_bg") {
    // A 200 x 600 label placed at x = 600 fills the right column, so centring puts the text in its
    // middle.
    auto loading = std::make_unique<Label>(font, kMessageFontSize, std::string(kLoadingText), 200, 600);
    loading->setHorizontalAlign(Label::CENTER);
    loading->setVerticalAlign(Label::CENTER);
    loading->setTextColor(kColorText);
    // A raw pointer is kept because addWidget takes ownership; it stays valid while the screen
    // holds the widget.
    mLabelLoading = loading.get();
    addWidget(std::move(loading), 600, 0);

    auto versionLabel = std::make_unique<Label>(font, kVersionFontSize, "Version " + version);
    versionLabel->setTextColor(kColorVersion);
    versionLabel->setEnabled(false);
    mLabelVersion = versionLabel.get();
    addWidget(std::move(versionLabel), 18, getHeight() - 30);
}

std::unique_ptr<Button> IntroScreen::makeMenuButton(const std::string& up, const std::string& down) {
    auto button = std::make_unique<Button>(up, down);
    button->addListener(this);
    // Created hidden, so nothing shows until setDoneLoading has placed all three.
    button->setVisible(false);
    return button;
}

Button* IntroScreen::addMenuButton(std::unique_ptr<Button> button, int x, int y) {
    Button* b = button.get();
    addWidget(std::move(button), x, y);
    return b;
}

void IntroScreen::setDoneLoading() {
    // Returns early once isDoneLoading reports true, so the buttons are not added twice.
    if (isDoneLoading()) return;
    setHasQuitButton(true);
    // All three share the start button's left edge, centred in the right column.
    auto start = makeMenuButton("startgame_off", "startgame_on");
    start->setThrobbing(true);
    // E.g. a button 160 wide gives x = 620.
    int x = 600 + (200 - start->getWidth()) / 2;
    mButtonStartGame = addMenuButton(std::move(start), x, kMenuY);
    // Each button sits below the previous one by its height plus kMenuGap, using the y the screen
    // gave it.
    mButtonHighScore = addMenuButton(makeMenuButton("highscore_off", "highscore_on"), x,
                                     kMenuY + mButtonStartGame->getHeight() + kMenuGap);
    mButtonCredits = addMenuButton(makeMenuButton("credits_off", "credits_on"), x,
                                   mButtonHighScore->getY() + mButtonHighScore->getHeight() + kMenuGap);
    mLabelLoading->setVisible(false);
    mLabelLoading->setEnabled(false);
    mButtonStartGame->setVisible(true);
    mButtonHighScore->setVisible(true);
    mButtonCredits->setVisible(true);
}

void IntroScreen::buttonPressed(int id) {
    Screen::buttonPressed(id);
    // Before loading ends the pointers are null, and an unmatched id leaves mAction unchanged.
    if (mButtonStartGame && id == mButtonStartGame->getID())
        mAction = ACTION_START_GAME;
    else if (mButtonHighScore && id == mButtonHighScore->getID())
        mAction = ACTION_SHOW_HIGHSCORES;
    else if (mButtonCredits && id == mButtonCredits->getID())
        mAction = ACTION_SHOW_CREDITS;
}

void IntroScreen::render(Window& window) {
    Screen::render(window);
    // Centred on a 600 x 600 area left of the menu column.
    if (auto splash = TextureManager::getTexture("splash"))
        drawTexture(*splash, (600 - splash->getWidth()) / 2, (600 - splash->getHeight()) / 2);
}

}  // namespace quorvel::ui::screens
