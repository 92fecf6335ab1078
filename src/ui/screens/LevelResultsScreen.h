#pragma once
#include <string>
#include <vector>

#include "game/GameState.h"
#include "ui/Rectangle.h"
#include "ui/screens/MessageScreen.h"

namespace quorvel::ui::screens {

// The page after an escape: the level and the exit's bonus in the text box, and in the right
// column the level points being moved into the total and the lives, where a life earned during
// the tally pulses.
class LevelResultsScreen : public MessageScreen {
public:
    static constexpr Color kColorText{128, 29, 4};
    static constexpr int kMessageFontSize = 20;
    static constexpr int kCurrentPointsBoxX = 612;
    static constexpr int kCurrentPointsBoxY = 289;
    static constexpr int kCurrentPointsLabelX = 655;
    static constexpr int kCurrentPointsLabelY = 298;
    static constexpr int kCurrentPointsX = 780;
    static constexpr int kCurrentPointsY = 315;
    static constexpr int kPointLabelFontSize = 12;
    static constexpr int kPointFontSize = 18;
    static constexpr int kLivesX = 622;
    static constexpr int kLivesY = 125;
    static constexpr int kLivesFontSize = 16;
    static constexpr int kLivesAreaX = 621;
    static constexpr int kLivesAreaY = 149;
    static constexpr int kLivesAreaWidth = 160;
    static constexpr int kLivesAreaHeight = 72;
    static constexpr int kLargestIcon = 48;
    static constexpr int kLargestIconGap = 6;

    // exitType 0-18; another value is an IndexError.
    LevelResultsScreen(Window* window, Font* font, const game::GameState& gs, int exitType);

    using MessageScreen::render;

    // Called every frame of the tally: level points, total score and lives. A life gained after
    // the first update starts the pulse of the last life icon, which then keeps pulsing.
    void updateGameState(const game::GameState& gs);
    void drawLives(Window& window);

    int getLevelPoints() const { return mLevelPoints; }
    int getNumLives() const { return mNumLives; }
    bool getThrobLastLife() const { return mThrobLastLife; }

    // The text box's message for a level number as the player counts it and an exit type.
    static std::string getResultsText(int displayLevel, int exitType);
    // Where the life icons stand (window pixels, each s x s), at most as many as fit the area.
    static std::vector<Rectangle> getLifeIconPlaces(int lives);

protected:
    void render(Window& window) override;

private:
    int mLevelPoints = 0;
    int mNumLives = 0;
    // Set by the first update: before it, there is no earlier count of lives to compare with
    // (0 lives is a real count, and a life earned from it must pulse too).
    bool mUpdated = false;
    bool mThrobLastLife = false;
};

}  // namespace quorvel::ui::screens
