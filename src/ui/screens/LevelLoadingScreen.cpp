/*
 * Builds the level-loading journal page on MessageScreen. The constructor shows the locale's
 * illustration and a steady "Loading Level N" line, with every way of continuing left off.
 * doneLoading later turns on key, click and controller continuation and swaps in the throbbing
 * ready prompt.
 */
#include "ui/screens/LevelLoadingScreen.h"

#include <array>

namespace quorvel::ui::screens {

LevelLoadingScreen::LevelLoadingScreen(Window* window, Font* font, int level, int locale)
    : MessageScreen(window, font, "", kGenericIllo), mLevel(level) {
    // The base is built with the generic illustration and it is replaced here: locale 2 gives
    // "illo_mountains", while -1 or 5 keep the generic one.
    setIllo(getIlloName(locale));
    setFontSize(kJournalFontSize);
    setBottomMessage(getLoadingMessage(level));
    setBottomMessageThrobbing(false);
}

void LevelLoadingScreen::doneLoading() {
    setContinueOnAnyKey(true);
    setContinueOnMouseClick(true);
    setContinueOnControllerPress(true);
    mDoneLoading = true;
    setBottomMessage(std::string(kReadyMessage));
    setBottomMessageThrobbing(true);
}

std::string LevelLoadingScreen::getIlloName(int locale) {
    static constexpr std::array<const char*, 5> kNames = {"illo_jungle", "illo_tiki", "illo_mountains", "illo_temple",
                                                          "illo_prison"};
    if (locale < 0 || locale >= int(kNames.size())) return kGenericIllo;
    return kNames[size_t(locale)];
}

std::string LevelLoadingScreen::getLoadingMessage(int level) { return "Loading Level " + std::to_string(level); }

}  // namespace quorvel::ui::screens
