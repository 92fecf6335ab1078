#include "ui/AbstractMazeRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Quorvel.h"
#include "UserSettings.h"
#include "game/GameState.h"
#include "maze/Maze.h"
#include "maze/MazeCell.h"
#include "tessara/TessaraConstants.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "ui/SoundManager.h"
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
    setComposesPage(true);
    mGameStatePanel.setLocation(600, 0);
}

AbstractMazeRenderer::~AbstractMazeRenderer() = default;

int32_t AbstractMazeRenderer::getAreaWidth() const { return getWidth() - mGameStatePanel.getWidth(); }
int32_t AbstractMazeRenderer::getAreaHeight() const { return getHeight(); }
Rectangle AbstractMazeRenderer::getArea() const { return Rectangle(0, 0, getAreaWidth(), getAreaHeight()); }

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

int AbstractMazeRenderer::getLightNumber(int i) { return (i >= 0 && i < kMaxLights) ? GL_LIGHT0 + i : -1; }

double AbstractMazeRenderer::degreesToRadians(double d) { return d / 180.0 * std::numbers::pi; }

Rectangle AbstractMazeRenderer::getMazeCover(int32_t left, int32_t top) const {
    if (!mMaze) return Rectangle();
    // Under spotlights with a stencil buffer the black rectangle behind the lit discs covers
    // the maze's place, turned or not (it is drawn before the turn); otherwise the maze's own
    // floor does.
    if (isStencilDark()) return Rectangle(getMazeX(), getMazeY(), getMazeWidth(), getMazeHeight());
    // The cells' floor tiles fill the drawing from the first cell's corner to the far corner of
    // the last, as far as the drawing reaches: at a scale that leaves whole pixels over, the tiles
    // fall short of the drawing's rectangle.
    const Rectangle drawn = getFloor(0, 0).intersect(Rectangle(0, 0, getMazeWidth(), getMazeHeight()));
    if (drawn.isEmpty()) return Rectangle();
    const Rectangle onScreen(left + drawn.x, top + drawn.y, drawn.w, drawn.h);
    return mRotation == 0.0f ? onScreen : getTurnedCover(onScreen);
}

bool AbstractMazeRenderer::sendsMuchAfterPage() const {
    // Lit by the GL, the cells the spotlights reach are small shapes of their own; the snow is
    // a thousand flakes. Elsewhere an early hand-over costs more than it saves.
    if (!mSpotlights.empty() && !Quorvel::isStencilSupported()) return true;
    return std::any_of(mVisualChallenges.begin(), mVisualChallenges.end(),
                       [](const ChallengePtr &c) { return c->drawsManyShapes(); });
}

bool AbstractMazeRenderer::isStencilDark() const { return !mSpotlights.empty() && Quorvel::isStencilSupported(); }

bool AbstractMazeRenderer::isFloorOverBlack(const Rectangle &cover, int32_t left, int32_t top) const {
    if (mRotation != 0.0f) return false;
    const Rectangle shown = getFloor(left, top).intersect(Rectangle(0, 0, getWidth(), getHeight()));
    if (shown.isEmpty()) return false;
    // Under the spotlights' darkness the floor lies on black (their black rectangle over the page,
    // or the cleared window where that is left out); elsewhere the page draws nothing in the maze
    // area but its background, and leaves that out under the cover.
    return cover.contains(shown) && (isStencilDark() || getArea().contains(shown));
}

Rectangle AbstractMazeRenderer::getFloor(int32_t left, int32_t top) const {
    if (!mMaze) return Rectangle();
    Point first, last;
    getPixelLocation(0, 0, first);
    getPixelLocation(getMazeColumns() * 16, getMazeRows() * 16, last);
    return Rectangle(left + first.x, top + first.y, last.x - first.x, last.y - first.y);
}

bool AbstractMazeRenderer::projectTurned(const Rectangle &floor, double x[4], double y[4]) const {
    // Where the floor's corners land on the screen, turned as the frame turns the maze.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glPushMatrix();
    turn();
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double windowHeight = double(viewport[3]);
    const double cornerX[4] = {double(floor.x), double(floor.x) + floor.w, double(floor.x) + floor.w, double(floor.x)};
    const double cornerY[4] = {double(floor.y), double(floor.y), double(floor.y) + floor.h, double(floor.y) + floor.h};
    for (int i = 0; i < 4; ++i) {
        // The drawing's window rows grow downward, GL's upward.
        const double v[4] = {cornerX[i], windowHeight - cornerY[i], 0.0, 1.0};
        double eye[4], clip[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = model[r] * v[0] + model[4 + r] * v[1] + model[8 + r] * v[2] + model[12 + r] * v[3];
        for (int r = 0; r < 4; ++r)
            clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                      projection[12 + r] * eye[3];
        if (!(clip[3] > 1e-9)) return false;  // at or behind the eye
        x[i] = viewport[0] + (clip[0] / clip[3] + 1.0) * 0.5 * viewport[2];
        y[i] = windowHeight - (viewport[1] + (clip[1] / clip[3] + 1.0) * 0.5 * viewport[3]);
    }
    return true;
}

Rectangle AbstractMazeRenderer::getTurnedBounds(const Rectangle &floor) const {
    double x[4], y[4];
    if (!projectTurned(floor, x, y)) return Rectangle(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX);
    const double left = std::min({x[0], x[1], x[2], x[3]}), right = std::max({x[0], x[1], x[2], x[3]});
    const double top = std::min({y[0], y[1], y[2], y[3]}), bottom = std::max({y[0], y[1], y[2], y[3]});
    if (!(left > -1e6 && right < 1e6 && top > -1e6 && bottom < 1e6))
        return Rectangle(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX);
    // A pixel of margin all round for the filtered edges.
    const int32_t l = int32_t(std::floor(left)) - 1, t = int32_t(std::floor(top)) - 1;
    const int32_t r = int32_t(std::ceil(right)) + 1, b = int32_t(std::ceil(bottom)) + 1;
    return Rectangle(l, t, r - l, b - t);
}

Rectangle AbstractMazeRenderer::getTurnedCover(const Rectangle &floor) const {
    double x[4], y[4];  // top left, top right, bottom right, bottom left
    if (!projectTurned(floor, x, y)) return Rectangle();
    // Turned past the side, the floor shows mirrored.
    if (x[0] > x[1]) {
        std::swap(x[0], x[1]);
        std::swap(y[0], y[1]);
        std::swap(x[2], x[3]);
        std::swap(y[2], y[3]);
    }
    // A turned rectangle shows as a convex four-sided shape: within its sides' inner ends it
    // holds this rectangle. A pixel of margin all round keeps the filtered edges out.
    const double left = std::max(x[0], x[3]), right = std::min(x[1], x[2]);
    const double top = std::max(y[0], y[1]), bottom = std::min(y[2], y[3]);
    if (!(right - left < 1e6 && bottom - top < 1e6)) return Rectangle();
    const int32_t l = int32_t(std::ceil(left)) + 1, r = int32_t(std::floor(right)) - 1;
    const int32_t t = int32_t(std::ceil(top)) + 1, b = int32_t(std::floor(bottom)) - 1;
    if (r <= l || b <= t) return Rectangle();
    return Rectangle(l, t, r - l, b - t);
}

void AbstractMazeRenderer::addStillPictures(std::vector<PageComposite::Picture> &out) {
    mPanelStillInPage = false;
    std::vector<PageComposite::Picture> panel;
    mGameStatePanel.addStillPictures(panel);
    if (panel.empty()) return;
    const auto place = [](const PageComposite::Picture &p) {
        return Rectangle(p.x, p.y, p.texture->getWidth(), p.texture->getHeight());
    };
    if (!mPopupDisplaying) {
        // Between the page and the panel the frame draws the maze, its darkness and what the
        // challenges draw after it, and the frame counter. A challenge's drawing after the maze
        // where it says (or anywhere, where it cannot tell), the maze's drawing (its floor, and
        // what stands out of it) where it shows on the screen, turned or not, and the maze area
        // must keep clear of the pictures.
        if (UserSettings::getSettingAsBoolean(UserSettings::DISPLAY_FPS)) return;
        for (const auto &c : mVisualChallenges) {
            if (!c->needsPostApply()) continue;
            Rectangle after;
            if (!c->getPostApplyReach(*this, after)) return;
            for (const PageComposite::Picture &p : panel)
                if (!after.intersect(place(p)).isEmpty()) return;
        }
        const Rectangle floor = getFloor(mLeft, mTop);
        Rectangle reach, outside;
        if (getDrawnOutsideFloor(mLeft, mTop, outside)) {
            reach = floor;
            if (!outside.isEmpty()) {
                const int64_t l = std::min(reach.x, outside.x), t = std::min(reach.y, outside.y);
                const int64_t r = std::max(int64_t(reach.x) + reach.w, int64_t(outside.x) + outside.w);
                const int64_t b = std::max(int64_t(reach.y) + reach.h, int64_t(outside.y) + outside.h);
                if (r - l > INT32_MAX || b - t > INT32_MAX) return;
                reach = Rectangle(int32_t(l), int32_t(t), int32_t(r - l), int32_t(b - t));
            }
        } else {
            // Unknown: a cell of margin all round.
            const int32_t cell = mMaze && getMazeColumns() > 0 ? getMazeWidth() / getMazeColumns() + 1 : 0;
            reach = Rectangle(floor.x - cell, floor.y - cell, floor.w + 2 * cell, floor.h + 2 * cell);
        }
        if (mRotation != 0.0f) reach = getTurnedBounds(reach);
        for (const PageComposite::Picture &p : panel) {
            const Rectangle r = place(p);
            if (!reach.intersect(r).isEmpty() || !getArea().intersect(r).isEmpty()) return;
        }
    }
    out.insert(out.end(), panel.begin(), panel.end());
    mPanelStillInPage = true;
}

void AbstractMazeRenderer::render(Window &window) {
    if (mPopupDisplaying) {
        Screen::render(window);
        mGameStatePanel.setStillDrawn(isPageComposed() && mPanelStillInPage);
        mGameStatePanel.render(window);
        return;
    }
    // The challenges only set this frame's view (offset, turn, scale, spotlights): applied
    // first, they tell which part of the background the maze hides.
    mOffset.setLocation(0, 0);
    mRotation = 0.0f;
    mScaleFactor = 1.0f;
    for (const auto &c : mVisualChallenges) c->apply(*this);
    const int32_t left = (getAreaWidth() - getMazeWidth()) / 2 + mOffset.x;
    const int32_t top = (getAreaHeight() - getMazeHeight()) / 2 + mOffset.y;
    const Rectangle cover = getMazeCover(left, top);
    mFloorOverBlack = isFloorOverBlack(cover, left, top);
    // Under the darkness the cover is the maze's whole place; inside the maze area the page
    // draws nothing there, so the cleared window shows through.
    mDarkOnBlack = isStencilDark() && getArea().contains(cover) && Window::isClearedToBlack();
    mLeft = left;
    mTop = top;
    renderPage(window, cover);
    mGameStatePanel.setStillDrawn(isPageComposed() && mPanelStillInPage);
    // Where sending the rest of the frame keeps this thread busy, the page is handed over first:
    // a software renderer then fills its pixels on other threads meanwhile.
    if (sendsMuchAfterPage()) window.submit();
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
    if (mFont && UserSettings::getSettingAsBoolean(UserSettings::DISPLAY_FPS)) {
        mFPSText = "FPS: ";
        mFPSText += std::to_string(mFPS);
        mFont->setScale(1.0f);
        // In the status column's foot, under the quit button: whole, and off the maze at any
        // size the maze takes.
        mFont->drawText(window, mFPSText, kFPSX, getHeight() - kFPSBottomGap, kFPSColor);
    }
    mGameStatePanel.render(window);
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
    if (Quorvel::isStencilSupported()) {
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
