/*
 * Draws the in-game status panel: the level number, the life icons, the level points in a box, and
 * a clock whose hand turns with the flood countdown. updateGameState copies these figures from a
 * GameState. render then draws the pictures that getStillPictures lists and, on top of them, the
 * changing parts through renderMoving, all offset by mX, mY. Without a font, only the lives and
 * the clock are drawn.
 */
#include "ui/GameStatePanel.h"

#include <GL/gl.h>

#include "game/GameState.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"

namespace quorvel::ui {

using tessara::drawable::TextureManager;

GameStatePanel::GameStatePanel(Font *font) : mFont(font) {}

// Gives one full turn per 10 seconds, negative so the hand turns clockwise: 2500 ms gives -90
// degrees. A negative countdown counts as zero.
float GameStatePanel::handRotation(int64_t countdownMillis) {
    if (countdownMillis < 0) countdownMillis = 0;
    return -(float(countdownMillis) / 1000.0f / 10.0f * 360.0f);
}

// Up to three lives use 46-pixel icons with a gap of 6. Above that, each step shrinks the icon by
// 8 and the gap by 1 until the area's grid holds every life or the size is no longer above 16. The
// sizes run 46, 38, 30, 22, 14, so 14 is the smallest.
GameStatePanel::LivesLayout GameStatePanel::livesLayout(int32_t numLives) {
    LivesLayout l{46, 6, 3};
    if (numLives <= 3) return l;
    do {
        l.size -= 8;
        l.gap -= 1;
        l.capacity = (kLivesAreaHeight / l.size) * (kLivesAreaWidth / l.size);
    } while (l.capacity < numLives && l.size > 16);
    return l;
}

void GameStatePanel::updateGameState(const game::GameState &gameState) {
    mNumLives = gameState.getNumLives();
    mLevelPoints = gameState.getLevelPoints();
    mHandRotation = handRotation(gameState.getFloodCountdown());
    mAdjustedLevel = gameState.getDisplayLevel();
}

void GameStatePanel::render(tessara::drawable::Window &window) {
    std::vector<frameplan::PageComposite::Picture> still;
    getStillPictures(still);
    // The still pictures go first so that the text, the icons and the hand lie on top of the box
    // and the clock face.
    for (const auto &p : still) p.texture->draw(window.getHeight(), float(p.x), float(p.y), 0.0f);
    renderMoving(window);
}

void GameStatePanel::renderMoving(tessara::drawable::Window &window) {
    if (!mFont) {
        drawLives(window);
        drawClock(window);
        return;
    }
    Font &font = *mFont;
    // The level and lives text use the panel colour; the colour returns to opaque white before the
    // icons are drawn.
    glColor4f(kR, kG, kB, 1.0f);
    font.setScaleByPixelHeight(kLevelLivesFontSize);
    // drawText takes the bottom line of the text, so adding the cell height puts the text's top at
    // kLevelY.
    int h = font.getHeight();
    mText = "Level ";
    mText += std::to_string(mAdjustedLevel);
    font.drawText(window, mText, mX + kLevelX, mY + kLevelY + h);
    font.drawText(window, "Lives:", mX + kLivesX, mY + kLivesY + h);
    font.resetScale();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    drawLives(window);

    font.setScaleByPixelHeight(kPointLabelFontSize);
    font.drawText(window, "Level Points:", mX + kCurrentPointsLabelX, mY + kCurrentPointsLabelY + font.getHeight());
    font.setScaleByPixelHeight(kPointFontSize);
    mText = std::to_string(mLevelPoints);
    // The number is right-aligned so that it ends at kCurrentPointsX; it is measured at the same
    // scale it is drawn with.
    font.drawText(window, mText, mX + kCurrentPointsX - font.getWidth(mText), mY + kCurrentPointsY + font.getHeight());
    font.resetScale();

    drawClock(window);
}

void GameStatePanel::getStillPictures(std::vector<frameplan::PageComposite::Picture> &out) const {
    if (mFont) {
        // The box is listed only when there is a font, since renderMoving draws the points only
        // then.
        if (auto box = TextureManager::getTexture("levelpoints_box"))
            out.push_back({box, mX + kCurrentPointsBoxX, mY + kCurrentPointsBoxY});
    }
    auto face = TextureManager::getTexture("clock_face");
    // The face is listed only when the hand exists too, as drawClock draws nothing without both.
    if (face && TextureManager::getTexture("clock_hand"))
        out.push_back({face, mX + (mWidth - face->getWidth()) / 2, mY + kClockY});
}

void GameStatePanel::drawLives(tessara::drawable::Window &window) {
    auto icon = TextureManager::getTexture("life_icon");
    if (!icon) return;
    const int wh = window.getHeight();
    // One picture many times over: one GL draw.
    tessara::drawable::QuadBatch::Scope batch;
    forEachLifeIcon(mNumLives, [&](int32_t x, int32_t y, int32_t s) { icon->draw(wh, mX + x, mY + y, s, s); });
    tessara::drawable::QuadBatch::flush();  // before the panel's next pictures, even inside a wider batch
}

void GameStatePanel::drawClock(tessara::drawable::Window &window) {
    auto face = TextureManager::getTexture("clock_face");
    auto hand = TextureManager::getTexture("clock_hand");
    if (!face || !hand) return;
    const int wh = window.getHeight();
    // The face is centred in the panel's width, and the hand is centred on the face, kHandOffset
    // below the face's top.
    const int faceX = (mWidth - face->getWidth()) / 2;
    const int handX = faceX + (face->getWidth() - hand->getWidth()) / 2;
    const int handY = kClockY + kHandOffset;
    // The hand turns about a point two pixels above its bottom end, on its centre
    // line.
    const float pivotX = float(mX + handX + hand->getWidth() / 2);
    // GL y counts up from the bottom, so the pivot's window y is flipped through wh.
    const float pivotY = float(wh - (mY + handY + hand->getHeight() - 2));
    glPushMatrix();
    // Translating, rotating and translating back turns the hand about the pivot instead of the GL
    // origin; the push and pop keep the rotation off later drawing.
    glTranslatef(pivotX, pivotY, 0.0f);
    glRotatef(mHandRotation, 0.0f, 0.0f, 1.0f);
    glTranslatef(-pivotX, -pivotY, 0.0f);
    hand->draw(wh, float(mX + handX), float(mY + handY), 0.0f);
    glPopMatrix();
}

}  // namespace quorvel::ui
