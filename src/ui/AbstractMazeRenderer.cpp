#include "ui/AbstractMazeRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "game/GameState.h"
#include "game/UserSettings.h"
#include "maze/Maze.h"
#include "maze/MazeCell.h"
#include "tessara/TessaraConstants.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "ui/SoundManager.h"
#include "ui/vc/VisualChallengeFactory.h"
#include "util/Errors.h"

namespace quorvel::ui {

using tessara::Point;
using tessara::drawable::TextureManager;

const Point AbstractMazeRenderer::kNowhere{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};

namespace {
const std::string kFloodKey = "flood_playing";
const std::string kSpotMask = "spot_mask";

// Truncated toward zero; NaN gives 0 and values beyond the int range stop at
// its ends.
int32_t truncateSaturating(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
}  // namespace

AbstractMazeRenderer::AbstractMazeRenderer(Window *window, Font *font)
    : Screen(window, font),
      mVisualChallenges([](const ChallengePtr &a, const ChallengePtr &b) { return a->compareTo(*b); }),
      mGameStatePanel(font) {
    setContinueOnAnyKey(false);
    setContinueOnMouseClick(false);
    setContinueOnControllerPress(false);
    setHasLogo(true);
    setHasQuitButton(true);
    setHasScore(true);
    mGameStatePanel.setLocation(600, 0);
}

AbstractMazeRenderer::~AbstractMazeRenderer() = default;

int32_t AbstractMazeRenderer::getAreaWidth() const { return getWidth() - mGameStatePanel.getWidth(); }
int32_t AbstractMazeRenderer::getAreaHeight() const { return getHeight(); }

void AbstractMazeRenderer::update() {
    if (!mFloodStarted) return;
    sound::SoundPool *pool = SoundManager::getSoundBank();
    if (!pool) return;
    if (mShowFlood) {
        if (pool->getPlayListInstance(kFloodKey) && pool->isPaused(kFloodKey))
            SoundManager::resumeFloodSound();
        else
            SoundManager::playFloodSound();
    } else if (pool->getPlayListInstance(kFloodKey) && !pool->isPaused(kFloodKey)) {
        SoundManager::pauseFloodSound();
    }
}

void AbstractMazeRenderer::updateGameState(const game::GameState &gameState) {
    mGameStatePanel.updateGameState(gameState);
    mFloodStarted = gameState.getFloodStarted();
    setScore(gameState.getTotalPoints());
}

void AbstractMazeRenderer::setMaze(maze::Maze *maze, int32_t locale) {
    if (!maze) throw NullError("The maze view needs a maze");
    const maze::MazeCell *start = maze->getStartCell();
    if (!start) throw NullError("The maze has no start cell");
    mMaze = maze;
    // The hero's place first, so that the new map gets the hero where it stands.
    mAvatarLocation.setLocation(start->getColumn() * 16 + kAnchorX, start->getRow() * 16 + kAnchorY);
    setupMaze(*maze, locale);
    rescale();
    updateAvatarPixels();
}

void AbstractMazeRenderer::setAvatarLocation(int32_t x, int32_t y, bool trail) {
    if (mShowPath && trail && mAvatarLocation.x >= 0 && mAvatarLocation.y >= 0) {
        const int32_t oldColumn = mAvatarLocation.x / 16, oldRow = mAvatarLocation.y / 16;
        const int32_t column = x / 16, row = y / 16;
        if (oldColumn != column || oldRow != row) addToPath(oldColumn, oldRow, column, row);
    }
    if (x != mAvatarLocation.x || y != mAvatarLocation.y) {
        mAvatarLocation.setLocation(x, y);
        updateAvatarPixels();
    }
}

void AbstractMazeRenderer::updateAvatarPixels() {
    // Where the hero is drawn: the drawing's pixels plus the maze's centred place
    // on the screen (render centres the drawing also when it does not fit).
    getPixelLocation(mAvatarLocation.x, mAvatarLocation.y, mAvatarPixels);
    mAvatarPixels.x += (getAreaWidth() - getMazeWidth()) / 2;
    mAvatarPixels.y += (getAreaHeight() - getMazeHeight()) / 2;
}

void AbstractMazeRenderer::rescale() {
    const float scale = calcBestScale(getAreaWidth()) * mScaleFactor;
    if (scale != getScale()) {
        setScale(scale);
        if (mMaze) updateAvatarPixels();
    }
}

void AbstractMazeRenderer::setScaleFactor(float f) {
    mScaleFactor = f;
    rescale();
}

int32_t AbstractMazeRenderer::getMazeX() const {
    if (getAreaWidth() < getMazeWidth() || getAreaHeight() < getMazeHeight()) return mOffset.x;
    return (getAreaWidth() - getMazeWidth()) / 2 + mOffset.x;
}

int32_t AbstractMazeRenderer::getMazeY() const {
    if (getAreaWidth() < getMazeWidth() || getAreaHeight() < getMazeHeight()) return mOffset.y;
    return (getAreaHeight() - getMazeHeight()) / 2 + mOffset.y;
}

void AbstractMazeRenderer::getMazeLocation(Point &out) const { out.setLocation(getMazeX(), getMazeY()); }

int32_t AbstractMazeRenderer::getMazeColumns() const { return mMaze ? mMaze->getColumns() : 0; }
int32_t AbstractMazeRenderer::getMazeRows() const { return mMaze ? mMaze->getRows() : 0; }

void AbstractMazeRenderer::setShowFlood(bool b) {
    if (b == mShowFlood) return;
    mShowFlood = b;
    if (!mMaze) return;
    for (int32_t x = 0; x < mMaze->getColumns(); ++x)
        for (int32_t y = 0; y < mMaze->getRows(); ++y) {
            maze::MazeCell *cell = mMaze->getCell(x, y);
            if (cell && cell->isFlooded()) cell->setDirty(true);
        }
}

void AbstractMazeRenderer::transformMouseToMaze(const Point &mouse) {
    mMouseLast.setLocation(mouse.x, mouse.y);
    const int32_t halfW = getMazeWidth() / 2, halfH = getMazeHeight() / 2;
    const double dx = double(mouse.x - getMazeX() - halfW);
    const double dy = double(mouse.y - getMazeY() - halfH);
    // 370, not 360: at rotation 0 the mapping is that of a 10-degree turn.
    const double a = (370.0 - double(mRotation)) * std::numbers::pi / 180.0;
    const double d = dx * std::sin(a) + kEyeDistance * std::cos(a);
    if (std::abs(d) < EPSILON) {
        mMouseOnMaze = kNowhere;
        return;
    }
    const double k = kEyeDistance * std::cos(a) / d;
    const double x = (dx * std::cos(a) - kEyeDistance * std::sin(a)) * k + kEyeDistance * std::sin(a) + halfW;
    const double y = dy * k + halfH;
    mMouseOnMaze.setLocation(truncateSaturating(x), truncateSaturating(y));
}

void AbstractMazeRenderer::setSpotlight(const std::string &key, SpotlightPtr spotlight) {
    if (!spotlight) throw NullError("A missing spotlight cannot be stored under " + key);
    mSpotlights[key] = std::move(spotlight);
}

AbstractMazeRenderer::SpotlightPtr AbstractMazeRenderer::setSpotlight(const std::string &key, int32_t x, int32_t y,
                                                                      int32_t radius) {
    if (!mWindow) throw NullError("The maze view has no window for a spotlight");
    auto s = std::make_shared<Spotlight>(*mWindow, x, y, radius);
    mSpotlights[key] = s;
    return s;
}

void AbstractMazeRenderer::removeSpotlight(const std::string &key) { mSpotlights.erase(key); }

AbstractMazeRenderer::SpotlightPtr AbstractMazeRenderer::getSpotlight(const std::string &key) const {
    auto it = mSpotlights.find(key);
    return it == mSpotlights.end() ? nullptr : it->second;
}

void AbstractMazeRenderer::addVisualChallenge(ChallengePtr challenge) {
    if (!challenge) throw NullError("A missing visual challenge cannot be added");
    mVisualChallenges.add(challenge);
}

void AbstractMazeRenderer::removeVisualChallenge(const ChallengePtr &challenge) {
    if (!challenge) return;
    challenge->remove(*this);
    mVisualChallenges.remove(challenge);
}

void AbstractMazeRenderer::clearVisualChallenges() {
    // Taken out first, so that a challenge's remove sees a consistent list.
    tessara::SortedList<ChallengePtr> old = std::move(mVisualChallenges);
    mVisualChallenges = tessara::SortedList<ChallengePtr>(
        [](const ChallengePtr &a, const ChallengePtr &b) { return a->compareTo(*b); });
    for (const auto &c : old) c->remove(*this);
}

void AbstractMazeRenderer::setLevelChallenges(const std::vector<game::VisualChallengeDescriptor> &challenges) {
    vc::VisualChallengeFactory::setLevelChallenges(*this, challenges);
}

int AbstractMazeRenderer::getLightNumber(int i) { return (i >= 0 && i < kMaxLights) ? GL_LIGHT0 + i : -1; }

double AbstractMazeRenderer::degreesToRadians(double d) { return d / 180.0 * std::numbers::pi; }

void AbstractMazeRenderer::render(Window &window) {
    frameplan::FramePlan &plan = getFramePlan();
    std::vector<frameplan::Picture> panelStill;
    mGameStatePanel.getStillPictures(panelStill);
    if (mPopupDisplaying) {
        // The page and the panel alone: nothing lies between them.
        mPanelStillInPage = plan.drawPage(window, mBGTexture, getPagePictures(), Rectangle(), panelStill, true);
        if (!mPanelStillInPage) frameplan::FramePlan::drawPictures(window, panelStill);
        mGameStatePanel.renderMoving(window);
        return;
    }
    // The challenges only set this frame's view (offset, turn, scale, spotlights): applied
    // first, they tell the plan which part of the background the maze hides.
    mOffset.setLocation(0, 0);
    mRotation = 0.0f;
    mScaleFactor = 1.0f;
    for (const auto &c : mVisualChallenges) c->apply(*this);
    const int32_t left = (getAreaWidth() - getMazeWidth()) / 2 + mOffset.x;
    const int32_t top = (getAreaHeight() - getMazeHeight()) / 2 + mOffset.y;
    const frameplan::MazeFrame frame = plan.planMaze(*this, left, top, panelStill);
    mFloorOverBlack = frame.floorOverBlack;
    mDarkOnBlack = frame.darkOnBlack;
    mPanelStillInPage = plan.drawPage(window, mBGTexture, getPagePictures(), frame.cover,
                                      frame.panelInPage ? panelStill : std::vector<frameplan::Picture>{}, true);
    frameplan::FramePlan::pageDrawn(window, frame);
    applySpotlights(window);
    applyTransformations();
    glPushMatrix();
    // GL rows grow upward; the offset moves the drawing down as it moves getMazeY.
    glTranslatef(float(left), float(-top), 0.0f);
    paintMaze(window);
    glPopMatrix();
    removeTransformations();
    removeSpotlights();
    for (const auto &c : mVisualChallenges)
        if (c->needsPostApply()) c->postApply(*this);
    countFrame();
    if (mFont && game::UserSettings::getSettingAsBoolean(game::UserSettings::DISPLAY_FPS)) {
        mFPSText = "FPS: ";
        mFPSText += std::to_string(mFPS);
        mFont->setScale(1.0f);
        // In the status column's foot, under the quit button: whole, and off the maze at any
        // size the maze takes; on its dark plate.
        const int baseLine = getHeight() - kFPSBottomGap, textHeight = mFont->getHeight();
        drawRect(kFPSX - kFPSPad, baseLine - textHeight - kFPSPad, mFont->getWidth(mFPSText) + 2 * kFPSPad,
                 textHeight + 2 * kFPSPad, kFPSBacking);
        mFont->drawText(window, mFPSText, kFPSX, baseLine, kFPSColor);
    }
    if (!mPanelStillInPage) frameplan::FramePlan::drawPictures(window, panelStill);
    mGameStatePanel.renderMoving(window);
}

void AbstractMazeRenderer::countFrame() {
    const int64_t now = tessara::TessaraConstants::currentTimeMillis();
    if (mLastCount == 0) {
        mLastCount = now;
        return;
    }
    if (now - mLastCount >= 1000) {
        mFPS = mFrameCount;
        mFrameCount = 0;
        mLastCount = now;
    }
    ++mFrameCount;
}

void AbstractMazeRenderer::applyTransformations() {
    glPushMatrix();
    turn();
}

void AbstractMazeRenderer::turn() const {
    if (mRotation == 0.0f) return;
    const float cx = float(getAreaWidth() / 2), cy = float(getAreaHeight() / 2);
    glTranslatef(cx, cy, 0.0f);
    glRotatef(mRotation, 0.0f, 1.0f, 0.0f);
    glTranslatef(-cx, -cy, 0.0f);
}

void AbstractMazeRenderer::removeTransformations() { glPopMatrix(); }

void AbstractMazeRenderer::applySpotlights(Window &window) {
    mStencilOn = false;
    if (mSpotlights.empty()) return;
    if (tessara::drawable::Window::isStencilSupported()) {
        auto mask = TextureManager::getTexture(kSpotMask);
        // The darkness: a black rectangle over the maze's place, unless it is black already
        // (a software renderer fills it at the cost of a picture that size).
        if (!mDarkOnBlack) drawRect(getMazeX(), getMazeY(), getMazeWidth(), getMazeHeight(), Color(0, 0, 0));
        glEnable(GL_STENCIL_TEST);
        mStencilOn = true;
        glClearStencil(0);
        glStencilFunc(GL_ALWAYS, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Only the discs' squares can pass the stencil test: the maze is drawn under a scissor
        // around them, so that the renderer does not shade the dark rest of it.
        const int wh = window.getHeight();
        int64_t left = std::numeric_limits<int64_t>::max(), top = left;
        int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
        if (mask) {
            // The discs in one draw.
            tessara::drawable::QuadBatch::Scope batch;
            for (const auto &[key, s] : mSpotlights) {
                const int r = s->getRadius();
                mask->draw(wh, s->getX() - r, s->getY() - r, 2 * r, 2 * r);
                left = std::min(left, int64_t(s->getX()) - r);
                top = std::min(top, int64_t(s->getY()) - r);
                right = std::max(right, int64_t(s->getX()) + r);
                bottom = std::max(bottom, int64_t(s->getY()) + r);
            }
            tessara::drawable::QuadBatch::flush();  // into the stencil, before the colour mask opens
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        left = std::clamp<int64_t>(left, 0, window.getWidth());
        right = std::clamp<int64_t>(right, left, window.getWidth());
        top = std::clamp<int64_t>(top, 0, wh);
        bottom = std::clamp<int64_t>(bottom, top, wh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(left), GLint(wh - bottom), GLsizei(right - left), GLsizei(bottom - top));
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        // Nothing writes the stencil now: a software renderer then tests it before shading, also
        // where the alpha test is on (a turned maze), and shades only the lit discs.
        glStencilMask(0);
    } else {
        glEnable(GL_LIGHTING);
        int i = 0;
        auto lead = mLeadingSpotlight.empty() ? mSpotlights.end() : mSpotlights.find(mLeadingSpotlight);
        if (lead != mSpotlights.end()) lead->second->enable(getLightNumber(i++));
        for (auto it = mSpotlights.begin(); it != mSpotlights.end(); ++it) {
            if (it == lead) continue;
            const int light = getLightNumber(i);
            if (light < 0) break;  // GL has no further lights
            it->second->enable(light);
            ++i;
        }
        mLightsOn = i;
    }
}

void AbstractMazeRenderer::removeSpotlights() {
    if (mStencilOn) {
        glStencilMask(~0u);  // for the next frame's clear and discs
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        mStencilOn = false;
        return;
    }
    glDisable(GL_LIGHTING);
    // Each light this frame switched on goes off again, so that none is left on
    // for a later frame with fewer spotlights.
    for (int i = 0; i < mLightsOn; ++i) glDisable(GLenum(getLightNumber(i)));
    mLightsOn = 0;
}

}  // namespace quorvel::ui
