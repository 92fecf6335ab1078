#pragma once
#include <string>

#include "ui/screens/MessageScreen.h"

namespace quorvel::ui::screens {

// The page after the hero drowned: the locale's death illustration, the lives left and the total
// score; any key, click or controller press goes on.
class DeathScreen : public MessageScreen {
public:
    static constexpr int kMessageFontSize = 18;

    DeathScreen(Window* window, Font* font, int locale, int lives, int score);

    // "You died!" and the lives left, as the page shows it.
    static std::string getDeathText(int lives);
    // The death illustration of a locale 0-4; the generic one for any other.
    static std::string getIlloName(int locale);
};

}  // namespace quorvel::ui::screens
