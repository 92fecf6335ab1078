/*
 * Sets up the death page through MessageScreen setters in its constructor; two static helpers
 * build the lives message and pick the locale's illustration.
 */
#include "ui/screens/DeathScreen.h"

#include <array>

namespace quorvel::ui::screens {

using widgets::Label;

DeathScreen::DeathScreen(Window* window, Font* font, int locale, int lives, int score)
    : MessageScreen(window, font, "", kGenericIllo) {
    setFontSize(kMessageFontSize);
    setMessage(getDeathText(lives));
    setVerticalAlign(Label::CENTER);
    setHorizontalAlign(Label::CENTER);
    setIllo(getIlloName(locale));
    setScore(score);
    setContinueOnAnyKey(true);
    setContinueOnMouseClick(true);
    setContinueOnControllerPress(true);
    setBottomMessage("Press Any Key To Continue");
    setBottomMessageThrobbing(true);
}

std::string DeathScreen::getDeathText(int lives) {
    std::string text = "You died!\n \n";
    // Zero and negative lives read the same; 1 takes the singular, and e.g. 3 gives "You have 3
    // lives left."
    if (lives <= 0) return text + "You have no lives left.\n";
    if (lives == 1) return text + "You have 1 life left.\n";
    return text + "You have " + std::to_string(lives) + " lives left.\n";
}

std::string DeathScreen::getIlloName(int locale) {
    static constexpr std::array<const char*, 5> kNames = {
        "illo_death_jungle", "illo_death_tiki", "illo_death_mountains", "illo_death_temple", "illo_death_prison"};
    // Locales index kNames in order; e.g. -1 or 5 falls back to kGenericIllo.
    if (locale < 0 || locale >= int(kNames.size())) return kGenericIllo;
    return kNames[size_t(locale)];
}

}  // namespace quorvel::ui::screens
