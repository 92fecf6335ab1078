#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tessara/util/Point.h"
#include "ui/Color.h"
#include "ui/Rectangle.h"
#include "ui/widgets/Widget.h"

namespace quorvel::tessara::drawable {
class Window;
class TextureWrapper;
}  // namespace quorvel::tessara::drawable

namespace quorvel::ui {

class Font;

// The base of every full-window page and every popup. It owns its widgets (keyed by small ids),
// routes mouse, key and controller input to them, keeps the keyboard focus and the TAB order,
// holds the status the main loop reads after each frame, and offers the 2D drawing operations
// (in screen coordinates, relative to the bounds' top-left corner).
//
// Routing needs no window: a screen made without one (nullptr, as in tests) has the game's
// 800 x 600 page as bounds and draws nothing.
//
// Input entry points are public and not virtual; subclasses act through the protected hooks,
// which the routing calls, so no subclass can forget the framework's part:
//   handleKeyPress: interceptKeyPress, then TAB and the focused widget, then unhandledKeyPress;
//   handleMouseRelease: every enabled widget, then unhandledMouseRelease when none consumed it;
//   handleControllerPress: the focused widget, then unhandledControllerPress.
class AbstractScreen {
public:
    using Window = tessara::drawable::Window;
    using TextureWrapper = tessara::drawable::TextureWrapper;
    using Widget = widgets::Widget;

    static constexpr int32_t STATUS_NONE = 0;
    static constexpr int32_t STATUS_QUIT = 1;
    static constexpr int32_t STATUS_CONTINUE = 2;

    // The page size of a screen made without a window.
    static constexpr int32_t kDefaultWidth = 800;
    static constexpr int32_t kDefaultHeight = 600;

    // Scan codes (PC set 1, see platform::Keyboard) the framework and the widgets test.
    static constexpr int KEY_ESCAPE = 1;
    static constexpr int KEY_BACKSPACE = 14;
    static constexpr int KEY_TAB = 15;
    static constexpr int KEY_RETURN = 28;
    static constexpr int KEY_LSHIFT = 42;
    static constexpr int KEY_RSHIFT = 54;
    static constexpr int KEY_SPACE = 57;
    static constexpr int KEY_UP = 200;
    static constexpr int KEY_DOWN = 208;

    // Neither is owned; both may be null (no window: nothing is drawn).
    AbstractScreen(Window* window, Font* font);
    AbstractScreen(const AbstractScreen&) = delete;
    AbstractScreen& operator=(const AbstractScreen&) = delete;
    virtual ~AbstractScreen();

    // Takes the widget, gives it the smallest free id, places it at (x, y) and returns the id.
    // The first focusable enabled widget added to a screen without focus gets the focus.
    int addWidget(std::unique_ptr<Widget> w, int x, int y);
    // Takes the widget off and hands it back (null for an unknown id), so it can be added again.
    // A widget that had the focus gets lostFocus and the screen is left without focus.
    // Never drop the returned widget inside one of that widget's own handlers.
    std::unique_ptr<Widget> removeWidget(int id);
    // The widget under that id, or null.
    Widget* getWidget(int id) const;
    int nextAvailableWidgetKey() const;
    void moveToFront(Widget* w);
    void moveToFront(int id);

    // Draws the page (render(Window&)), then the visible widgets by ascending z-order.
    void render();
    // Called once a frame before the window is cleared for render(). Drawing into textures
    // belongs here: done while nothing else is being drawn, it holds up no drawing of the frame
    // (a software renderer would wait for it at every later use of those textures).
    virtual void prepareFrame() {}

    virtual void setPopupDisplaying(bool displaying) { mPopupDisplaying = displaying; }
    bool getPopupDisplaying() const { return mPopupDisplaying; }

    // New absolute mouse position in window coordinates: enter, exit and move events.
    void updateMouseLocation(int x, int y);
    // The left button went down at the stored position: the highest widget under it first.
    bool handleMousePress();
    // The left button came up: every enabled widget hears it.
    bool handleMouseRelease();
    bool handleKeyPress(int key, char c);
    bool handleKeyRelease(int key, char c);
    bool handleControllerPress();

    void focusOn(Widget* w);
    void focusOn(int id);
    void focusNextWidget();
    void focusPreviousWidget();
    // Ids of the focusable, enabled widgets, ascending; empty when there is none.
    std::vector<int> getFocusableIDs() const;
    Widget* getFocusedWidget() const;
    int getFocusedID() const { return mFocusedWidget; }
    bool hasFocus(int id) const { return id == mFocusedWidget; }
    // If that widget has focus, the focus moves to the next focusable widget; when none can take
    // it the widget gets lostFocus and the screen has no focus.
    void removeFocus(int id);

    void setStatus(int status) { mStatus = status; }
    void resetStatus() { mStatus = STATUS_NONE; }
    int getStatus() const { return mStatus; }

    void setFont(Font* font) { mFont = font; }
    Font* getFont() const { return mFont; }
    Window* getWindow() const { return mWindow; }

    void setBounds(const Rectangle& bounds) { mBounds = bounds; }
    void setBounds(int x, int y, int w, int h) { mBounds.set(x, y, w, h); }
    const Rectangle& getBounds() const { return mBounds; }
    int getX() const { return mBounds.x; }
    int getY() const { return mBounds.y; }
    int getWidth() const { return mBounds.w; }
    int getHeight() const { return mBounds.h; }
    int getMouseX() const { return mMouse.x; }
    int getMouseY() const { return mMouse.y; }

    // Drawing in screen coordinates; nothing without a window.
    void drawRect(int x, int y, int w, int h, const Color& c);
    void drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, const Color& c);
    void drawTexture(const TextureWrapper& t, int x, int y);
    void drawTexture(const TextureWrapper& t, int x, int y, int w, int h);
    void drawBlendedTexture(const TextureWrapper& t, int x, int y);
    // y is the bottom edge of the text line; the GL colour is opaque white afterwards.
    void drawText(Font& f, const std::string& text, int x, int y, const Color& c);
    void drawText(Font& f, const std::string& text, int x, int y);

protected:
    // The subclass draws its own page (background, decorations) before the widgets.
    virtual void render(Window& window) = 0;
    // A key press before TAB and the widgets see it; true consumes it.
    virtual bool interceptKeyPress(int /*key*/, char /*c*/) { return false; }
    // A key press that neither TAB nor the focused widget consumed.
    virtual bool unhandledKeyPress(int /*key*/, char /*c*/) { return false; }
    // A mouse release that no widget consumed.
    virtual bool unhandledMouseRelease() { return false; }
    // A controller press that the focused widget did not consume.
    virtual bool unhandledControllerPress() { return false; }

    Window* mWindow;
    std::map<int, std::unique_ptr<Widget>> mWidgets;
    Rectangle mBounds;
    Font* mFont;
    tessara::Point mMouse;
    int32_t mStatus = STATUS_NONE;
    int32_t mFocusedWidget = -1;
    bool mPopupDisplaying = false;
    bool mShiftDown = false;

private:
    // Widgets by ascending z-order, ties in id order.
    std::vector<std::pair<int, Widget*>> sortedWidgets() const;
    std::vector<std::pair<int, Widget*>> widgetsInIdOrder() const;
    // The widget is still on the screen under that id (handlers may remove widgets mid-routing).
    bool holds(int id, const Widget* w) const;
    bool contains(const Widget* w) const;
    void clearFocus();
};

}  // namespace quorvel::ui
