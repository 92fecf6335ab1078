#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/LevelView.h"
#include "game/MazeView.h"
#include "tessara/SortedList.h"
#include "tessara/util/Point.h"
#include "ui/Color.h"
#include "ui/GameStatePanel.h"
#include "ui/Screen.h"
#include "ui/Spotlight.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::game {
class GameState;
}
namespace quorvel::maze {
class Maze;
}

namespace quorvel::ui {

// The in-game page: the maze in the left part of the window, the status panel at the right. It
// owns what every way of drawing a maze shares: the layout of the maze area, the per-frame view
// transformations the visual challenges set (offset, turn about the vertical axis, scale factor),
// the spotlights that darken the maze outside lit discs, the visual challenges, the flood's
// looping sound, the hero's position and trail bookkeeping, a frame counter, and the mapping of
// a mouse position onto the possibly turned maze. A subclass draws the maze itself.
//
// Maze units: 16 per cell; the hero stands on the engine's anchor point of its cell.
// Screen positions are window pixels, origin top left.
class AbstractMazeRenderer : public Screen, public game::MazeView, public game::LevelView {
public:
    using ChallengePtr = std::shared_ptr<vc::VisualChallenge>;
    using SpotlightPtr = std::shared_ptr<Spotlight>;

    static constexpr double EPSILON = 1e-5;
    static inline const Color kFPSColor{0, 255, 0};
    // The dark plate under the frame counter: green on the status column's parchment would not
    // read (about 2:1).
    static inline const Color kFPSBacking{40, 22, 12};
    // Where the frame counter stands: its left edge, and the gap between its base line and the
    // window's bottom edge; the plate reaches this far past the text on each side.
    static constexpr int kFPSX = 612;
    static constexpr int kFPSBottomGap = 8;
    static constexpr int kFPSPad = 3;
    // Lights GL offers at least; further spotlights light nothing without a stencil buffer.
    static constexpr int kMaxLights = 8;
    // The eye's distance from the screen plane in the window's projection.
    static constexpr int kEyeDistance = 600;

    // Neither is owned; both must outlive the view.
    AbstractMazeRenderer(Window* window, Font* font);
    ~AbstractMazeRenderer() override;

    using Screen::render;

    // --- what the subclass draws with ----------------------------------------------------------
    // Once per frame of play: plays, resumes or pauses the flood loop. Overrides do this first.
    void update() override;
    virtual void setupMaze(maze::Maze& maze, int32_t locale) = 0;
    virtual void setScale(float scale) = 0;
    void setAvatarStatus(int32_t status) override = 0;
    void setAvatarMoving(bool moving) override = 0;
    void setAvatarDirection(int32_t direction) override = 0;
    void resetAvatar() override = 0;
    void refresh() override = 0;
    // Draws the maze in the model-view frame the view has set up, top left at the origin: the
    // cells' floor fills their rectangle (getPixelLocation of the maze's corners) as far as it
    // lies within getMazeWidth() x getMazeHeight().
    virtual void paintMaze(Window& window) = 0;
    // Whether every floor tile paintMaze draws is opaque (then the page's background can be
    // left out under the floor). False where the subclass cannot tell.
    virtual bool isFloorOpaque() const { return false; }
    // Where the maze's drawing reaches outside the cells' floor this frame (window pixels,
    // unturned, the maze's top left corner drawn at (left, top)): true with a rectangle that
    // holds it all (empty where it stays on the floor), false where the subclass cannot tell.
    virtual bool getDrawnOutsideFloor(int32_t, int32_t, Rectangle&) const { return false; }
    virtual float getScale() const = 0;
    // A maze position (maze units) in pixels of the maze drawing, top left (0, 0).
    virtual void getPixelLocation(int32_t x, int32_t y, tessara::Point& out) const = 0;
    virtual int32_t getMazeWidth() const = 0;
    virtual int32_t getMazePreferredWidth() const = 0;
    virtual int32_t getMazePreferredHeight() const = 0;
    virtual int32_t getMazeHeight() const = 0;
    // Pixels of the maze drawing to a maze position (maze units).
    virtual void getMapLocationFromPixels(int32_t x, int32_t y, tessara::Point& out) const = 0;
    // The scale at which the maze fits the width with a whole number of pixels per cell.
    virtual float calcBestScale(int32_t available) const = 0;
    // The hero left cell (x1, y1) for cell (x2, y2).
    virtual void addToPath(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;

    // --- level and frame --------------------------------------------------------------------
    void updateGameState(const game::GameState& gameState) override;
    void setMaze(maze::Maze* maze, int32_t locale) override;
    maze::Maze* getMaze() const { return mMaze; }
    void setAvatarLocation(int32_t x, int32_t y, bool trail) override;

    // Maps a window position onto the maze drawing (after the turn); see getMouseOnMazeX/Y.
    // Where the view is turned edge-on the result is kNowhere.
    void transformMouseToMaze(const tessara::Point& mouse);
    int32_t getMouseOnMazeX() const { return mMouseOnMaze.x; }
    int32_t getMouseOnMazeY() const { return mMouseOnMaze.y; }
    const tessara::Point& getMouseLast() const { return mMouseLast; }
    static const tessara::Point kNowhere;

    // The maze's top-left corner on the screen: centred in the maze area when it fits, plus the
    // frame's offset.
    int32_t getMazeX() const;
    int32_t getMazeY() const;
    void getMazeLocation(tessara::Point& out) const;
    int32_t getAreaWidth() const;
    int32_t getAreaHeight() const;
    int32_t getMazeColumns() const;
    int32_t getMazeRows() const;
    // The hero in window pixels, where it is drawn.
    int32_t getAvatarX() const { return mAvatarPixels.x; }
    int32_t getAvatarY() const { return mAvatarPixels.y; }
    const tessara::Point& getAvatarPixels() const { return mAvatarPixels; }
    const tessara::Point& getAvatarLocation() const { return mAvatarLocation; }
    int32_t getFPS() const { return mFPS; }

    void setShowPath(bool b) { mShowPath = b; }
    bool getShowPath() const { return mShowPath; }
    bool getShowFlood() const { return mShowFlood; }
    // Marks every flooded cell dirty when the flag changes, so that they are drawn again.
    void setShowFlood(bool b);
    bool getFloodStarted() const { return mFloodStarted; }

    // Transformations live one frame: render resets them before the challenges run.
    void setOffset(int32_t x, int32_t y) { mOffset.setLocation(x, y); }
    int32_t getOffsetX() const { return mOffset.x; }
    int32_t getOffsetY() const { return mOffset.y; }
    void clearOffset() { mOffset.setLocation(0, 0); }
    void setRotation(float degrees) { mRotation = degrees; }
    float getRotation() const { return mRotation; }
    void clearRotation() { mRotation = 0.0f; }
    // Stores the factor and rescales the maze to the best fit times the factor.
    void setScaleFactor(float f);
    float getScaleFactor() const { return mScaleFactor; }
    void clearScaleFactor() { mScaleFactor = 1.0f; }

    // Spotlights stay until removed; with at least one the maze is dark outside them.
    void setSpotlight(const std::string& key, SpotlightPtr spotlight);
    // A new spotlight on the view's window with that centre (window pixels) and radius.
    SpotlightPtr setSpotlight(const std::string& key, int32_t x, int32_t y, int32_t radius);
    void removeSpotlight(const std::string& key);
    bool hasSpotlight(const std::string& key) const { return mSpotlights.contains(key); }
    SpotlightPtr getSpotlight(const std::string& key) const;
    void clearSpotlights() { mSpotlights.clear(); }
    // Without a stencil buffer only kMaxLights spotlights shine: the one under this key (the
    // hero's own light) is lit first, the others follow in map order. Empty: map order only.
    void setLeadingSpotlight(const std::string& key) { mLeadingSpotlight = key; }
    const std::string& getLeadingSpotlight() const { return mLeadingSpotlight; }
    const std::map<std::string, SpotlightPtr>& getSpotlights() const { return mSpotlights; }

    void addVisualChallenge(ChallengePtr challenge);
    // The challenge undoes its effects, then leaves the list.
    void removeVisualChallenge(const ChallengePtr& challenge);
    void clearVisualChallenges() override;
    void setLevelChallenges(const std::vector<game::VisualChallengeDescriptor>& challenges) override;
    const tessara::SortedList<ChallengePtr>& getVisualChallenges() const { return mVisualChallenges; }

    GameStatePanel& getGameStatePanel() { return mGameStatePanel; }

    // Steps of drawing a frame.
    void applyTransformations();
    void removeTransformations();
    void applySpotlights(Window& window);
    void removeSpotlights();

    // The frame's turn about the maze area's centre, applied to the current GL matrix.
    void turn() const;
    // Whether the last frame's page held the status panel's still pictures.
    bool isPanelStillInPage() const { return mPanelStillInPage; }

    // GL_LIGHT0 + i for the eight lights GL guarantees, otherwise -1.
    static int getLightNumber(int i);
    static double degreesToRadians(double d);
    void destroy() {}

protected:
    void render(Window& window) override;
    // Best fit times the factor; setScale only when that changes the scale.
    void rescale();
    // The frame counter behind "displayframerate".
    void countFrame();

    bool mShowPath = true;
    bool mShowFlood = true;
    tessara::SortedList<ChallengePtr> mVisualChallenges;
    std::map<std::string, SpotlightPtr> mSpotlights;
    std::string mLeadingSpotlight;
    int64_t mLastCount = 0;
    maze::Maze* mMaze = nullptr;
    tessara::Point mOffset;
    float mRotation = 0.0f;
    float mScaleFactor = 1.0f;
    tessara::Point mAvatarLocation{-32, -32};
    int32_t mFPS = 0;
    int32_t mFrameCount = 0;
    tessara::Point mAvatarPixels;
    tessara::Point mMouseOnMaze;
    tessara::Point mMouseLast;
    GameStatePanel mGameStatePanel;
    bool mFloodStarted = false;
    // Whether this frame leaves the maze's floor, unturned, on black: nothing is drawn under it
    // (render sets it, as the frame's plan says, before paintMaze).
    bool mFloorOverBlack = false;

private:
    // The window position of a maze position: the subclass's pixels plus the maze's place.
    void updateAvatarPixels();
    // GL lights switched on by the last applySpotlights without a stencil buffer.
    int mLightsOn = 0;
    // Whether applySpotlights used the stencil buffer this frame.
    bool mStencilOn = false;
    // Whether the maze's place is black already under the spotlights' darkness this frame: the
    // window was cleared to black and the page drew nothing there (render sets it).
    bool mDarkOnBlack = false;
    std::string mFPSText;
    bool mPanelStillInPage = false;
};

}  // namespace quorvel::ui
