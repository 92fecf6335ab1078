/*
 * Draws the game-over page over the generic background: three named textures at fixed positions,
 * then the final score right-aligned to kScoreX in the text colour.
 */
#include "ui/screens/GameOverScreen.h"

#include <GL/gl.h>

#include <string>

#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"

namespace quorvel::ui::screens {

using tessara::drawable::TextureManager;

GameOverScreen::GameOverScreen(Window* window, Font* font, int score)
    : Screen(window, font, "generic_bg"), mScore(score) {
    setHasLogo(true);
    setHasQuitButton(true);
    setScore(score);
}

void GameOverScreen::drawPicture(const char* name, int x, int y) {
    // A texture the manager cannot give is skipped without error.
    if (auto picture = TextureManager::getTexture(name)) drawTexture(*picture, x, y);
}

void GameOverScreen::render(Window& window) {
    Screen::render(window);
    drawPicture("title_gameover", kTitleX, kTitleY);
    drawPicture("illo_gameover", kIlloX, kIlloY);
    drawPicture("gameover_score_box", kScoreBoxX, kScoreBoxY);
    // Without a font, only the pictures are drawn.
    if (!mFont) return;
    mFont->setScaleByPixelHeight(kScoreFontSize);
    std::string score = std::to_string(mScore);
    glColor4f(kTextColor.r, kTextColor.g, kTextColor.b, kTextColor.a);
    // kScoreX is the right edge: e.g. a text 40 pixels wide starts at x = 222.
    mFont->drawText(window, score, kScoreX - mFont->getWidth(score), kScoreY);
    // White again so later drawing is not tinted.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    mFont->resetScale();
}

}  // namespace quorvel::ui::screens
