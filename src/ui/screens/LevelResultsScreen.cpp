/*
 * Draws the page shown after a level. The constructor fills MessageScreen's centred text box with
 * the level and exit description and lets any key, click or controller press continue.
 * updateGameState is fed during the tally and stores level points, total score and lives. render
 * draws the base page, then the level-points box and value, then drawLives, which lays out life
 * icons through getLifeIconPlaces and enlarges the last one while the throb flag is set.
 */
#include "ui/screens/LevelResultsScreen.h"

#include <GL/gl.h>

#include <algorithm>

#include "maze/MazeExitConstants.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "ui/Throbber.h"

namespace quorvel::ui::screens {

using tessara::drawable::TextureManager;
using widgets::Label;

LevelResultsScreen::LevelResultsScreen(Window* window, Font* font, const game::GameState& gs, int exitType)
    : MessageScreen(window, font, "", kGenericIllo) {
    setFontSize(kMessageFontSize);
    setMessage(getResultsText(gs.getDisplayLevel(), exitType));
    setHorizontalAlign(Label::CENTER);
    setVerticalAlign(Label::CENTER);
    setContinueOnAnyKey(true);
    setContinueOnMouseClick(true);
    setContinueOnControllerPress(true);
    setBottomMessage("Press Any Key To Continue");
    setBottomMessageThrobbing(true);
}

std::string LevelResultsScreen::getResultsText(int displayLevel, int exitType) {
    return "You Successfully Escaped\nLevel " + std::to_string(displayLevel) + "\n \nYour Exit Bonus Was\n" +
           maze::MazeExitConstants::description(exitType);
}

void LevelResultsScreen::updateGameState(const game::GameState& gs) {
    mLevelPoints = gs.getLevelPoints();
    setScore(gs.getTotalPoints());
    int lives = gs.getNumLives();
    // Only a rise after the first update starts the pulse. The flag is never cleared here, so once
    // set the last icon keeps pulsing.
    if (mUpdated && mNumLives < lives) mThrobLastLife = true;
    mNumLives = lives;
    mUpdated = true;
}

std::vector<Rectangle> LevelResultsScreen::getLifeIconPlaces(int lives) {
    // Up to 3 lives use 48-pixel icons; more lives shrink them 8 pixels a step until they fit or
    // reach 16. With 5 lives, 40 px gives 1 row of 4, which is too few, and 32 px gives 2 rows of
    // 5, which is enough, so one row of five 32-pixel icons results. Above 40 lives the 16-pixel
    // grid caps the count at 40.
    int size = kLargestIcon, gap = kLargestIconGap, capacity = 3;
    if (lives > 3) {
        do {
            size -= 8;
            gap -= 1;
            capacity = (kLivesAreaHeight / size) * (kLivesAreaWidth / size);
        } while (capacity < lives && size > 16);
    }
    std::vector<Rectangle> places;
    int x = kLivesAreaX, y = kLivesAreaY;
    for (int i = 0; i < std::min(lives, capacity); ++i) {
        places.emplace_back(x, y, size, size);
        x += size;
        // Wraps to a new row once the next icon would pass the area's right edge.
        if (x + size > kLivesAreaX + kLivesAreaWidth) {
            x = kLivesAreaX;
            y += size + gap;
        }
    }
    return places;
}

void LevelResultsScreen::render(Window& window) {
    MessageScreen::render(window);
    // Drawn as the status panel draws it, so the column looks the same as in play.
    if (auto box = TextureManager::getTexture("levelpoints_box"))
        drawTexture(*box, kCurrentPointsBoxX, kCurrentPointsBoxY);
    if (mFont) {
        mFont->setScaleByPixelHeight(kPointLabelFontSize);
        mFont->drawText(window, "Level Points:", kCurrentPointsLabelX, kCurrentPointsLabelY + mFont->getHeight());
        mFont->setScaleByPixelHeight(kPointFontSize);
        std::string points = std::to_string(mLevelPoints);
        // The value is right-aligned on kCurrentPointsX by subtracting its drawn width.
        mFont->drawText(window, points, kCurrentPointsX - mFont->getWidth(points),
                        kCurrentPointsY + mFont->getHeight());
        mFont->resetScale();
    }
    drawLives(window);
}

void LevelResultsScreen::drawLives(Window& window) {
    if (mFont) {
        mFont->setScaleByPixelHeight(kLivesFontSize);
        glColor4f(kColorText.r, kColorText.g, kColorText.b, kColorText.a);
        mFont->drawText(window, "Lives:", kLivesX, kLivesY + mFont->getHeight());
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        mFont->resetScale();
    }
    auto icon = TextureManager::getTexture("life_icon");
    if (!icon) return;
    std::vector<Rectangle> places = getLifeIconPlaces(mNumLives);
    for (size_t i = 0; i < places.size(); ++i) {
        Rectangle r = places[i];
        if (mThrobLastLife && i + 1 == places.size()) {
            int t = int(Throbber::getCurrentThrob() * 4);
            // Growing by t on every side keeps the icon's centre fixed while it pulses.
            r = Rectangle(r.x - t, r.y - t, r.w + 2 * t, r.h + 2 * t);
        }
        drawTexture(*icon, r.x, r.y, r.w, r.h);
    }
}

}  // namespace quorvel::ui::screens
