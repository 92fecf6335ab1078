#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/frameplan/PageComposite.h"

namespace quorvel::tessara::drawable {
class Window;
}
namespace quorvel::game {
class GameState;
}

namespace quorvel::ui {

class Font;

// The status column beside the maze: level number, lives as a grid of icons, the level points in
// a box, and a clock whose hand counts down the time until the flood starts. Positions are
// window pixels relative to the panel's top-left corner.
class GameStatePanel {
public:
    static constexpr int32_t kLevelX = 75, kLevelY = 102;
    static constexpr int32_t kLivesX = 22, kLivesY = 125;
    static constexpr int32_t kLivesAreaX = 21, kLivesAreaY = 149;
    static constexpr int32_t kLivesAreaWidth = 160, kLivesAreaHeight = 72;
    static constexpr int32_t kCurrentPointsBoxX = 12, kCurrentPointsBoxY = 289;
    static constexpr int32_t kCurrentPointsLabelX = 55, kCurrentPointsLabelY = 298;
    static constexpr int32_t kCurrentPointsX = 180, kCurrentPointsY = 315;
    static constexpr int32_t kClockY = 350;
    static constexpr int32_t kHandOffset = 30;
    static constexpr int32_t kLevelLivesFontSize = 16;
    static constexpr int32_t kPointLabelFontSize = 12;
    static constexpr int32_t kPointFontSize = 18;
    static constexpr float kR = 128.0f / 255.0f, kG = 29.0f / 255.0f, kB = 4.0f / 255.0f;

    // Icon size, row gap and how many icons fit, for a number of lives.
    struct LivesLayout {
        int32_t size;
        int32_t gap;
        int32_t capacity;
    };

    // The font is shared, not owned; it must outlive the panel. Without one no text is drawn.
    explicit GameStatePanel(Font* font);

    void setLocation(int32_t x, int32_t y) {
        mX = x;
        mY = y;
    }
    int32_t getX() const { return mX; }
    int32_t getY() const { return mY; }
    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    int32_t getNumLives() const { return mNumLives; }
    int32_t getLevelPoints() const { return mLevelPoints; }
    int32_t getAdjustedLevel() const { return mAdjustedLevel; }
    float getHandRotation() const { return mHandRotation; }

    // Lives, level points, the hand's angle and the shown level (counted across cycles).
    void updateGameState(const game::GameState& gameState);
    // The whole panel: its still pictures, then the rest over them.
    void render(tessara::drawable::Window& window);
    // The pictures that stay put (the level points' box, the clock's face), where they go. No
    // other part of the panel lies under them, so they may be drawn first, or with the page.
    void getStillPictures(std::vector<frameplan::PageComposite::Picture>& out) const;
    // The panel without its still pictures: texts, lives and the clock's hand.
    void renderMoving(tessara::drawable::Window& window);
    void drawLives(tessara::drawable::Window& window);
    // The clock's hand where the countdown points it (its face is one of the still pictures).
    void drawClock(tessara::drawable::Window& window);

    // Minus 36 degrees per second still to wait.
    static float handRotation(int64_t countdownMillis);
    static LivesLayout livesLayout(int32_t numLives);
    // Calls f(x, y, size) for every icon drawn for that many lives, panel-relative, left to right
    // and row by row; lives beyond the layout's capacity are not shown.
    template <class F>
    static void forEachLifeIcon(int32_t numLives, F&& f) {
        const LivesLayout l = livesLayout(numLives);
        const int32_t count = numLives < l.capacity ? numLives : l.capacity;
        int32_t x = kLivesAreaX;
        int32_t y = kLivesAreaY;
        for (int32_t i = 0; i < count; ++i) {
            f(x, y, l.size);
            x += l.size;
            if (x + l.size > kLivesAreaX + kLivesAreaWidth) {
                x = kLivesAreaX;
                y += l.size + l.gap;
            }
        }
    }

private:
    Font* mFont;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 200;
    int32_t mHeight = 600;
    int32_t mNumLives = 0;
    int32_t mLevelPoints = 0;
    int32_t mAdjustedLevel = 0;
    float mHandRotation = 0.0f;
    // Reused for the texts drawn every frame.
    std::string mText;
};

}  // namespace quorvel::ui
