/*
 * Hosts a screen's widgets, keyed by small integer IDs, and routes drawing and input to them.
 * render draws the screen's own render(Window&) first, then each visible widget in the order
 * compareTo gives, so later ones land on top. A press goes through that order backwards, topmost
 * first, while mouse moves and releases reach every enabled widget in ID order. Focus is one
 * stored ID that Tab and Shift+Tab step through the focusable, enabled widgets. Widget callbacks
 * may add or remove widgets, so the loops walk a snapshot of (ID, pointer) pairs and check holds
 * before each call. The draw helpers take positions relative to mBounds with y growing downward,
 * and flip them against the window's height for GL.
 */
#include "ui/AbstractScreen.h"

#include <GL/gl.h>

#include <algorithm>

#include "tessara/drawable/TextureWrapper.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "util/Errors.h"

namespace quorvel::ui {

// Without a window the bounds take the default size, and every draw helper and render then does
// nothing.
AbstractScreen::AbstractScreen(Window* window, Font* font)
    : mWindow(window),
      mBounds(0, 0, window ? window->getWidth() : kDefaultWidth, window ? window->getHeight() : kDefaultHeight),
      mFont(font) {}

AbstractScreen::~AbstractScreen() {
    // Widgets outlive nothing of ours: drop them while the screen is still whole.
    mWidgets.clear();
}

// With keys visited in ascending order, this returns the first gap: keys 0, 1 and 3 give 2, and no
// widgets give 0.
int AbstractScreen::nextAvailableWidgetKey() const {
    int id = 0;
    for (const auto& [key, w] : mWidgets) {
        if (key != id) break;
        ++id;
    }
    return id;
}

// A null widget or one that already has a parent throws. added runs last, once the widget holds
// its ID, place and parent.
int AbstractScreen::addWidget(std::unique_ptr<Widget> w, int x, int y) {
    if (!w) throw NullError("addWidget: no widget");
    if (w->getParent()) throw IllegalStateError("addWidget: the widget is already on a screen");
    int id = nextAvailableWidgetKey();
    Widget* raw = w.get();
    raw->setID(id);
    raw->setLocation(x, y);
    raw->setParent(this);
    mWidgets.emplace(id, std::move(w));
    // Only the first focusable, enabled widget takes the focus on its own, and only while nothing
    // is focused.
    if (mFocusedWidget == -1 && raw->getCanFocus() && raw->getEnabled()) focusOn(raw);
    raw->added(*this);
    return id;
}

std::unique_ptr<AbstractScreen::Widget> AbstractScreen::removeWidget(int id) {
    auto it = mWidgets.find(id);
    if (it == mWidgets.end()) return nullptr;
    // Focus is dropped first, so lostFocus still runs while the widget is on the screen.
    if (mFocusedWidget == id) clearFocus();
    // The widget's removed() may itself change the screen, so find it again.
    it = mWidgets.find(id);
    if (it == mWidgets.end()) return nullptr;
    std::unique_ptr<Widget> w = std::move(it->second);
    mWidgets.erase(it);
    // ID and parent are reset before removed runs, so removed sees the widget already detached;
    // the caller owns it afterwards.
    w->setID(Widget::ID_NONE);
    w->setParent(nullptr);
    w->removed(*this);
    return w;
}

AbstractScreen::Widget* AbstractScreen::getWidget(int id) const {
    auto it = mWidgets.find(id);
    return it == mWidgets.end() ? nullptr : it->second.get();
}

bool AbstractScreen::holds(int id, const Widget* w) const { return getWidget(id) == w; }

// The parent and the map slot must both match, so a widget from another screen that has the same
// ID fails the check.
bool AbstractScreen::contains(const Widget* w) const { return w && w->getParent() == this && holds(w->getID(), w); }

std::vector<std::pair<int, AbstractScreen::Widget*>> AbstractScreen::widgetsInIdOrder() const {
    std::vector<std::pair<int, Widget*>> all;
    all.reserve(mWidgets.size());
    for (const auto& [id, w] : mWidgets) all.emplace_back(id, w.get());
    return all;
}

std::vector<std::pair<int, AbstractScreen::Widget*>> AbstractScreen::sortedWidgets() const {
    auto all = widgetsInIdOrder();
    // A stable sort keeps widgets that compare equal in ID order.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.second->compareTo(b.second) < 0; });
    return all;
}

// Raises w above every other widget and never lowers it: with others at 2 and 5, a widget at 0
// ends at 6.
void AbstractScreen::moveToFront(Widget* w) {
    if (!contains(w)) return;
    for (const auto& [id, o] : mWidgets)
        if (o.get() != w) w->setZOrder(std::max(w->getZOrder(), o->getZOrder() + 1));
}

void AbstractScreen::moveToFront(int id) { moveToFront(getWidget(id)); }

void AbstractScreen::render() {
    if (!mWindow) return;
    render(*mWindow);
    // The snapshot is taken after the screen's own drawing; holds skips any widget that an earlier
    // render removed.
    for (const auto& [id, w] : sortedWidgets())
        if (holds(id, w) && w->getVisible()) w->render(*this);
}

void AbstractScreen::updateMouseLocation(int x, int y) {
    // Enter and exit are judged from the old and the new position, both relative to the bounds;
    // mouseMoved is skipped when the enter or exit callback removed the widget.
    if (x == mMouse.x && y == mMouse.y) return;
    int ox = mMouse.x - mBounds.x, oy = mMouse.y - mBounds.y;
    int nx = x - mBounds.x, ny = y - mBounds.y;
    for (const auto& [id, w] : widgetsInIdOrder()) {
        if (!holds(id, w) || !w->getEnabled()) continue;
        bool wasInside = w->contains(ox, oy);
        bool isInside = w->contains(nx, ny);
        if (!wasInside && isInside)
            w->mouseEnter(nx, ny);
        else if (wasInside && !isInside)
            w->mouseExit(nx, ny);
        if (holds(id, w)) w->mouseMoved(nx, ny);
    }
    mMouse.setLocation(x, y);
}

bool AbstractScreen::handleMousePress() {
    int px = mMouse.x - mBounds.x, py = mMouse.y - mBounds.y;
    auto order = sortedWidgets();
    // Topmost first; the first widget that returns true stops the search.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto [id, w] = *it;
        if (!holds(id, w) || !w->getEnabled() || !w->contains(px, py)) continue;
        if (w->mousePress(px, py)) return true;
    }
    return false;
}

bool AbstractScreen::handleMouseRelease() {
    int px = mMouse.x - mBounds.x, py = mMouse.y - mBounds.y;
    bool consumed = false;
    // Every enabled widget gets the release, not only the pressed one; the call comes before the
    // ||, so it is never skipped. unhandledMouseRelease runs only when none consumed it.
    for (const auto& [id, w] : widgetsInIdOrder())
        if (holds(id, w) && w->getEnabled()) consumed = w->mouseRelease(px, py) || consumed;
    return consumed || unhandledMouseRelease();
}

bool AbstractScreen::handleKeyPress(int key, char c) {
    // interceptKeyPress sees every key first, Tab included; the Shift state is kept here to choose
    // the Tab direction.
    if (interceptKeyPress(key, c)) return true;
    if (key == KEY_LSHIFT || key == KEY_RSHIFT) mShiftDown = true;
    if (key == KEY_TAB) {
        if (mShiftDown)
            focusPreviousWidget();
        else
            focusNextWidget();
        // Tab is consumed even when no widget can take the focus.
        return true;
    }
    if (Widget* w = getFocusedWidget(); w && w->keyPressed(key, c)) return true;
    return unhandledKeyPress(key, c);
}

bool AbstractScreen::handleKeyRelease(int key, char c) {
    if (key == KEY_LSHIFT || key == KEY_RSHIFT) mShiftDown = false;
    Widget* w = getFocusedWidget();
    // A release goes only to the focused widget, with no fallback.
    return w && w->keyReleased(key, c);
}

bool AbstractScreen::handleControllerPress() {
    if (Widget* w = getFocusedWidget(); w && w->controllerPressed()) return true;
    return unhandledControllerPress();
}

std::vector<int> AbstractScreen::getFocusableIDs() const {
    std::vector<int> ids;
    for (const auto& [id, w] : mWidgets)
        if (w->getCanFocus() && w->getEnabled()) ids.push_back(id);
    return ids;
}

void AbstractScreen::focusNextWidget() {
    auto ids = getFocusableIDs();
    if (ids.empty()) return;
    auto it = std::find(ids.begin(), ids.end(), mFocusedWidget);
    // When the focus is not among the focusable IDs (for example -1), the first one is taken. With
    // IDs {1, 4, 7} and 7 focused: index 2, then 3 % 3 = 0, which gives 1.
    size_t next = it == ids.end() ? 0 : (size_t(it - ids.begin()) + 1) % ids.size();
    focusOn(ids[next]);
}

void AbstractScreen::focusPreviousWidget() {
    auto ids = getFocusableIDs();
    if (ids.empty()) return;
    auto it = std::find(ids.begin(), ids.end(), mFocusedWidget);
    size_t n = ids.size();
    // When nothing focusable is focused, the last ID is taken. With IDs {1, 4, 7} and 1 focused:
    // (0 + 3 − 1) % 3 = 2, which gives 7.
    size_t prev = it == ids.end() ? n - 1 : (size_t(it - ids.begin()) + n - 1) % n;
    focusOn(ids[prev]);
}

void AbstractScreen::focusOn(Widget* w) {
    // Refocusing the focused widget does nothing, so no lostFocus/gotFocus pair fires.
    if (!w || !w->getCanFocus() || !contains(w) || w->getID() == mFocusedWidget) return;
    if (Widget* old = getFocusedWidget()) old->lostFocus();
    // lostFocus may have taken the widget off the screen.
    if (!contains(w)) return;
    mFocusedWidget = w->getID();
    w->gotFocus();
}

void AbstractScreen::focusOn(int id) { focusOn(getWidget(id)); }

AbstractScreen::Widget* AbstractScreen::getFocusedWidget() const {
    return mFocusedWidget == -1 ? nullptr : getWidget(mFocusedWidget);
}

void AbstractScreen::removeFocus(int id) {
    if (!hasFocus(id)) return;
    // When the wrap lands back on the same widget, because it is the only focusable one, the focus
    // is cleared instead.
    focusNextWidget();
    if (hasFocus(id)) clearFocus();
}

void AbstractScreen::clearFocus() {
    Widget* w = getFocusedWidget();
    // Cleared first: lostFocus may give the focus to another widget, and that choice stands.
    mFocusedWidget = -1;
    if (w) w->lostFocus();
}

void AbstractScreen::drawRect(int x, int y, int w, int h, const Color& c) {
    if (!mWindow) return;
    // GL counts y upward, so the top edge Y maps to H − Y and the bottom edge to H − Y − h. With H
    // = 600, y = 10 and h = 20, the quad spans 570 to 590.
    int X = x + mBounds.x, Y = y + mBounds.y, H = mWindow->getHeight();
    glDisable(GL_TEXTURE_2D);
    glColor4f(c.r, c.g, c.b, c.a);
    glBegin(GL_QUADS);
    glVertex2i(X, H - Y - h);
    glVertex2i(X + w, H - Y - h);
    glVertex2i(X + w, H - Y);
    glVertex2i(X, H - Y);
    glEnd();
    // Leaves the colour white and texturing on, whatever they were before.
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

void AbstractScreen::drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, const Color& c) {
    if (!mWindow) return;
    int bx = mBounds.x, by = mBounds.y, H = mWindow->getHeight();
    glDisable(GL_TEXTURE_2D);
    glColor4f(c.r, c.g, c.b, c.a);
    glBegin(GL_TRIANGLES);
    glVertex2i(x1 + bx, H - (y1 + by));
    glVertex2i(x2 + bx, H - (y2 + by));
    glVertex2i(x3 + bx, H - (y3 + by));
    glEnd();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

void AbstractScreen::drawTexture(const TextureWrapper& t, int x, int y) {
    if (!mWindow) return;
    t.draw(mWindow->getHeight(), float(x + mBounds.x), float(y + mBounds.y), 0.0f);
}

void AbstractScreen::drawTexture(const TextureWrapper& t, int x, int y, int w, int h) {
    if (!mWindow) return;
    t.draw(mWindow->getHeight(), x + mBounds.x, y + mBounds.y, w, h);
}

void AbstractScreen::drawBlendedTexture(const TextureWrapper& t, int x, int y) {
    if (!mWindow) return;
    // Lighting and alpha test are off only during the draw; the blend function is set only when
    // blending was off, so an enabled blend keeps its own function. All three states are restored
    // afterwards.
    bool lighting = glIsEnabled(GL_LIGHTING);
    bool blend = glIsEnabled(GL_BLEND);
    bool alphaTest = glIsEnabled(GL_ALPHA_TEST);
    if (lighting) glDisable(GL_LIGHTING);
    if (alphaTest) glDisable(GL_ALPHA_TEST);
    if (!blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    drawTexture(t, x, y);
    if (lighting) glEnable(GL_LIGHTING);
    if (alphaTest) glEnable(GL_ALPHA_TEST);
    if (!blend) glDisable(GL_BLEND);
}

void AbstractScreen::drawText(Font& f, const std::string& text, int x, int y, const Color& c) {
    if (!mWindow) return;
    // Text is shifted by the bounds, like the other helpers.
    f.drawText(*mWindow, text, x + mBounds.x, y + mBounds.y, c);
}

void AbstractScreen::drawText(Font& f, const std::string& text, int x, int y) {
    if (!mWindow) return;
    f.drawText(*mWindow, text, x + mBounds.x, y + mBounds.y);
}

}  // namespace quorvel::ui
