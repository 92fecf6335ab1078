#pragma once

#include "ui/Color.h"
#include "ui/Screen.h"

namespace quorvel::ui::screens {

// The page at the end of a game: the title, an illustration and the final score in its box.
class GameOverScreen : public Screen {
public:
    static constexpr int kTitleX = 58;
    static constexpr int kTitleY = 95;
    static constexpr int kIlloX = 104;
    static constexpr int kIlloY = 185;
    static constexpr int kScoreBoxX = 72;
    static constexpr int kScoreBoxY = 457;
    static constexpr int kScoreX = 262;
    static constexpr int kScoreY = 522;
    static constexpr int kScoreFontSize = 26;
    static constexpr Color kTextColor{128, 29, 4};

    GameOverScreen(Window* window, Font* font, int score);

    using Screen::render;

protected:
    void render(Window& window) override;

private:
    void drawPicture(const char* name, int x, int y);

    int mScore;
};

}  // namespace quorvel::ui::screens
