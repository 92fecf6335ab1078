#include "ui/frameplan/FramePlan.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <utility>

#include "game/UserSettings.h"
#include "tessara/drawable/PixelExact.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/drawable/Window.h"
#include "ui/AbstractMazeRenderer.h"

namespace quorvel::ui::frameplan {

using tessara::Point;
using tessara::drawable::QuadBatch;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;
using tessara::drawable::Window;

namespace {
// A drawing after the maze of at least this many shapes keeps the main thread busy long enough
// for an early hand-over of the page to pay.
constexpr int32_t kManyShapes = 100;
const Rectangle kEverywhere(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX);

Rectangle placeOf(const Picture& p) { return Rectangle(p.x, p.y, p.texture->getWidth(), p.texture->getHeight()); }
}  // namespace

FramePlan::FramePlan() = default;
FramePlan::~FramePlan() = default;

// --- the page ---------------------------------------------------------------------------------

bool FramePlan::drawPage(Window& window, const std::string& background, const std::vector<Picture>& pictures,
                         const Rectangle& covered, const std::vector<Picture>& extra, bool composable) {
    mPageComposed = false;
    if (composable && mComposes) {
        mComposed = pictures;
        mComposed.insert(mComposed.end(), extra.begin(), extra.end());
        mPageComposed = drawComposite(window, background, mComposed, covered);
    }
    if (mPageComposed) return !extra.empty();
    drawBackground(window, background, covered);
    drawPictures(window, pictures);
    return false;
}

void FramePlan::drawPictures(Window& window, const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures) p.texture->draw(window.getHeight(), float(p.x), float(p.y), 0.0f);
}

bool FramePlan::isPlain(const TextureWrapper& bg) {
    // An opaque background drawn texel for pixel gives the same pixels without the alpha test and
    // reading the nearest texel, and a software renderer fills those far faster.
    if (!bg.isOpaque() || !bg.isTexelSized() || glIsEnabled(GL_LIGHTING) || !tessara::drawable::isPixelExact())
        return false;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    return colour[3] == 1.0f;
}

void FramePlan::drawBackground(Window& window, const std::string& name, const Rectangle& covered) {
    auto bg = TextureManager::getTexture(name);
    if (!bg) {
        std::cout << "Null background: " << name << std::endl;
        return;
    }
    const bool plain = isPlain(*bg);
    bg->setNearest(plain);
    QuadBatch::AlphaTestOff alphaTestOff(plain);
    drawBackgroundPicture(window, *bg, covered, plain);
}

void FramePlan::drawBackgroundPicture(Window& window, const TextureWrapper& bg, const Rectangle& covered, bool plain) {
    const int ww = window.getWidth(), wh = window.getHeight();
    const Rectangle c = covered.intersect(Rectangle(0, 0, ww, wh));
    if (c.isEmpty()) {
        bg.draw(wh, 0.0f, 0.0f, 0.0f);
        return;
    }
    const std::vector<Rectangle> strips = PageComposite::around(c, ww, wh);
    // Every pixel drawn is the one a whole drawing gives. Texel for pixel, reading the nearest
    // texel, a picture of one texture is cut to each strip: four rectangles in one draw, which a
    // software renderer fills far faster than the picture's pieces under a scissor each.
    if (plain) {
        QuadBatch::Scope batch;
        bool cut = true;
        for (const Rectangle& s : strips) cut = cut && bg.drawPart(wh, 0, 0, s.x, s.y, s.w, s.h);
        if (cut) return;
    }
    // Otherwise the picture is drawn whole under a scissor for each strip.
    glEnable(GL_SCISSOR_TEST);
    for (const Rectangle& s : strips) {
        if (s.w <= 0 || s.h <= 0) continue;
        glScissor(s.x, wh - s.y - s.h, s.w, s.h);
        bg.drawMeeting(wh, 0.0f, 0.0f, 0.0f, s.x, s.y, s.w, s.h);
    }
    glDisable(GL_SCISSOR_TEST);
}

bool FramePlan::drawComposite(Window& window, const std::string& background, const std::vector<Picture>& pictures,
                              const Rectangle& covered) {
    auto bg = TextureManager::getTexture(background);
    // The composite holds what the page draws under its usual state: a background drawn texel
    // for pixel onto a window cleared to black, then the pictures with the alpha test, without
    // blending, in white.
    if (!bg || !isPlain(*bg) || !Window::isClearedToBlack() || !glIsEnabled(GL_ALPHA_TEST) || glIsEnabled(GL_BLEND) ||
        glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_SCISSOR_TEST))
        return false;
    if (!QuadBatch::isCurrentColourWhite()) return false;
    if (mComposite && mComposite->draw(window, *bg, pictures, covered)) return true;
    mWantedBackground = bg;
    mWantedPictures = pictures;
    return false;
}

void FramePlan::prepare(Window& window) {
    if (!mComposes || !mWantedBackground) return;
    const auto bg = std::exchange(mWantedBackground, nullptr);
    const auto pictures = std::exchange(mWantedPictures, {});
    if (!mComposite) mComposite = std::make_unique<PageComposite>();
    // Where the GL cannot draw into textures, the page stays drawn picture by picture.
    const bool made = mComposite->make(window, bg, pictures, [&] {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_ALPHA_TEST);
        for (GLenum off : {GL_BLEND, GL_LIGHTING, GL_STENCIL_TEST, GL_SCISSOR_TEST}) glDisable(off);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        bg->setNearest(true);
        {
            QuadBatch::AlphaTestOff alphaTestOff(true);
            drawBackgroundPicture(window, *bg, Rectangle(), true);
        }
        drawPictures(window, pictures);
        QuadBatch::flush();
        glPopAttrib();
    });
    if (!made) {
        mComposite.reset();
        mComposes = false;
    }
}

void FramePlan::setComposesPage(bool on) {
    mComposes = on;
    if (on) return;
    mComposite.reset();
    mWantedBackground.reset();
    mWantedPictures.clear();
}

// --- hand-overs -------------------------------------------------------------------------------

void FramePlan::pageDrawn(Window& window, const MazeFrame& frame) {
    if (frame.handOverAfterPage) window.submit();
}

void FramePlan::frameDrawn(Window& window) { window.submit(); }

// --- the maze view's frame ----------------------------------------------------------------------

MazeFrame FramePlan::planMaze(const AbstractMazeRenderer& view, int32_t left, int32_t top,
                              const std::vector<Picture>& panelStill) const {
    MazeFrame f;
    f.cover = getMazeCover(view, left, top);
    f.floorOverBlack = isFloorOverBlack(view, f.cover, left, top);
    // Under the darkness the cover is the maze's whole place; inside the maze area the page
    // draws nothing there, so the cleared window shows through.
    f.darkOnBlack = isStencilDark(view) && getArea(view).contains(f.cover) && Window::isClearedToBlack();
    f.panelInPage = panelMayGoInPage(view, left, top, panelStill);
    f.handOverAfterPage = sendsMuchAfterPage(view);
    return f;
}

Rectangle FramePlan::getArea(const AbstractMazeRenderer& view) {
    return Rectangle(0, 0, view.getAreaWidth(), view.getAreaHeight());
}

bool FramePlan::isStencilDark(const AbstractMazeRenderer& view) {
    return !view.getSpotlights().empty() && tessara::drawable::Window::isStencilSupported();
}

Rectangle FramePlan::getMazeCover(const AbstractMazeRenderer& view, int32_t left, int32_t top) {
    if (!view.getMaze()) return Rectangle();
    // Under spotlights with a stencil buffer the black rectangle behind the lit discs covers
    // the maze's place, turned or not (it is drawn before the turn); otherwise the maze's own
    // floor does, where its tiles are opaque.
    if (isStencilDark(view))
        return Rectangle(view.getMazeX(), view.getMazeY(), view.getMazeWidth(), view.getMazeHeight());
    if (!view.isFloorOpaque()) return Rectangle();
    // The cells' floor tiles fill the drawing from the first cell's corner to the far corner of
    // the last, as far as the drawing reaches: at a scale that leaves whole pixels over, the tiles
    // fall short of the drawing's rectangle.
    const Rectangle drawn = getFloor(view, 0, 0).intersect(Rectangle(0, 0, view.getMazeWidth(), view.getMazeHeight()));
    if (drawn.isEmpty()) return Rectangle();
    const Rectangle onScreen(left + drawn.x, top + drawn.y, drawn.w, drawn.h);
    return view.getRotation() == 0.0f ? onScreen : getTurnedCover(view, onScreen);
}

bool FramePlan::sendsMuchAfterPage(const AbstractMazeRenderer& view) {
    // Lit by the GL, the maze is a lit quad per cell; a challenge may send many shapes after it.
    // Elsewhere an early hand-over costs more than it saves.
    if (!view.getSpotlights().empty() && !tessara::drawable::Window::isStencilSupported()) return true;
    return std::any_of(view.getVisualChallenges().begin(), view.getVisualChallenges().end(),
                       [&](const AbstractMazeRenderer::ChallengePtr& c) {
                           return c->needsPostApply() && c->describeDrawing(view).shapes >= kManyShapes;
                       });
}

bool FramePlan::isFloorOverBlack(const AbstractMazeRenderer& view, const Rectangle& cover, int32_t left, int32_t top) {
    if (view.getRotation() != 0.0f) return false;
    const Rectangle shown = getFloor(view, left, top).intersect(Rectangle(0, 0, view.getWidth(), view.getHeight()));
    if (shown.isEmpty()) return false;
    // Under the spotlights' darkness the floor lies on black (their black rectangle over the page,
    // or the cleared window where that is left out); elsewhere the page draws nothing in the maze
    // area but its background, and leaves that out under the cover.
    return cover.contains(shown) && (isStencilDark(view) || getArea(view).contains(shown));
}

Rectangle FramePlan::getFloor(const AbstractMazeRenderer& view, int32_t left, int32_t top) {
    if (!view.getMaze()) return Rectangle();
    Point first, last;
    view.getPixelLocation(0, 0, first);
    view.getPixelLocation(view.getMazeColumns() * 16, view.getMazeRows() * 16, last);
    return Rectangle(left + first.x, top + first.y, last.x - first.x, last.y - first.y);
}

bool FramePlan::panelMayGoInPage(const AbstractMazeRenderer& view, int32_t left, int32_t top,
                                 const std::vector<Picture>& panelStill) {
    if (panelStill.empty()) return false;
    // Between the page and the panel the frame draws the maze, its darkness and what the
    // challenges draw after it, and the frame counter. A challenge's drawing after the maze
    // where it says (anywhere, where it says nothing), the maze's drawing (its floor, and what
    // stands out of it) where it shows on the screen, turned or not, and the maze area must keep
    // clear of the pictures.
    if (game::UserSettings::getSettingAsBoolean(game::UserSettings::DISPLAY_FPS)) return false;
    for (const auto& c : view.getVisualChallenges()) {
        if (!c->needsPostApply()) continue;
        const vc::DrawnAfterMaze drawn = c->describeDrawing(view);
        const Rectangle after = drawn.reachKnown ? drawn.reach : kEverywhere;
        for (const Picture& p : panelStill)
            if (!after.intersect(placeOf(p)).isEmpty()) return false;
    }
    const Rectangle floor = getFloor(view, left, top);
    Rectangle reach, outside;
    if (view.getDrawnOutsideFloor(left, top, outside)) {
        reach = floor;
        if (!outside.isEmpty()) {
            const int64_t l = std::min(reach.x, outside.x), t = std::min(reach.y, outside.y);
            const int64_t r = std::max(int64_t(reach.x) + reach.w, int64_t(outside.x) + outside.w);
            const int64_t b = std::max(int64_t(reach.y) + reach.h, int64_t(outside.y) + outside.h);
            if (r - l > INT32_MAX || b - t > INT32_MAX) return false;
            reach = Rectangle(int32_t(l), int32_t(t), int32_t(r - l), int32_t(b - t));
        }
    } else {
        // Unknown: a cell of margin all round.
        const int32_t cell =
            view.getMaze() && view.getMazeColumns() > 0 ? view.getMazeWidth() / view.getMazeColumns() + 1 : 0;
        reach = Rectangle(floor.x - cell, floor.y - cell, floor.w + 2 * cell, floor.h + 2 * cell);
    }
    if (view.getRotation() != 0.0f) reach = getTurnedBounds(view, reach);
    for (const Picture& p : panelStill) {
        const Rectangle r = placeOf(p);
        if (!reach.intersect(r).isEmpty() || !getArea(view).intersect(r).isEmpty()) return false;
    }
    return true;
}

bool FramePlan::projectTurned(const AbstractMazeRenderer& view, const Rectangle& floor, double x[4], double y[4]) {
    // Where the floor's corners land on the screen, turned as the frame turns the maze.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glPushMatrix();
    view.turn();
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

Rectangle FramePlan::getTurnedBounds(const AbstractMazeRenderer& view, const Rectangle& floor) {
    double x[4], y[4];
    if (!projectTurned(view, floor, x, y)) return kEverywhere;
    const double left = std::min({x[0], x[1], x[2], x[3]}), right = std::max({x[0], x[1], x[2], x[3]});
    const double top = std::min({y[0], y[1], y[2], y[3]}), bottom = std::max({y[0], y[1], y[2], y[3]});
    if (!(left > -1e6 && right < 1e6 && top > -1e6 && bottom < 1e6)) return kEverywhere;
    // A pixel of margin all round for the filtered edges.
    const int32_t l = int32_t(std::floor(left)) - 1, t = int32_t(std::floor(top)) - 1;
    const int32_t r = int32_t(std::ceil(right)) + 1, b = int32_t(std::ceil(bottom)) + 1;
    return Rectangle(l, t, r - l, b - t);
}

Rectangle FramePlan::getTurnedCover(const AbstractMazeRenderer& view, const Rectangle& floor) {
    double x[4], y[4];  // top left, top right, bottom right, bottom left
    if (!projectTurned(view, floor, x, y)) return Rectangle();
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

}  // namespace quorvel::ui::frameplan
