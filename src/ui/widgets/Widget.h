#pragma once
#include <cstdint>

#include "ui/Rectangle.h"

namespace quorvel::ui {
class AbstractScreen;
}

namespace quorvel::ui::widgets {

// The base of every element a screen or popup holds. The screen owns its widgets and gives each
// one an id and itself as parent while it is on the screen (see AbstractScreen).
//
// Event hooks default to "not handled" (false) or to doing nothing, so a widget overrides only
// the events it uses. Mouse positions are screen coordinates, the space of the bounds.
class Widget {
public:
    static constexpr int32_t ID_NONE = -1;

    Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
    virtual ~Widget() = default;

    virtual void setZOrder(int z) { mZOrder = z; }
    virtual void setVisible(bool visible) { mVisible = visible; }
    virtual void setSize(int w, int h);
    virtual void setLocation(int x, int y);
    // Disabling the focused widget moves the focus on; with no other widget to take it the screen
    // is left without focus. Enabling does not take focus.
    virtual void setEnabled(bool enabled);
    virtual void setBounds(const Rectangle& bounds);
    virtual void setBounds(int x, int y, int w, int h);

    // Drawing, through the screen's drawing operations.
    virtual void render(AbstractScreen& screen) = 0;
    // The screen took the widget off (id and parent are already cleared) or put it on.
    virtual void removed(AbstractScreen& /*screen*/) {}
    virtual void added(AbstractScreen& /*screen*/) {}

    // Events; true means the widget consumed it.
    virtual bool mouseRelease(int /*x*/, int /*y*/) { return false; }
    virtual bool mousePress(int /*x*/, int /*y*/) { return false; }
    virtual void mouseMoved(int /*x*/, int /*y*/) {}
    virtual void mouseExit(int /*x*/, int /*y*/) {}
    virtual void mouseEnter(int /*x*/, int /*y*/) {}
    virtual void lostFocus() {}
    virtual bool keyReleased(int /*key*/, char /*c*/) { return false; }
    virtual bool keyPressed(int /*key*/, char /*c*/) { return false; }
    virtual void gotFocus() {}
    virtual bool controllerPressed() { return false; }

    // Each goes through setBounds, so an override of setBounds sees every change.
    void setX(int x);
    void setY(int y);
    void setWidth(int w);
    void setHeight(int h);

    void setID(int id) { mID = id; }
    void setParent(AbstractScreen* parent) { mParent = parent; }
    void setCanFocus(bool canFocus) { mCanFocus = canFocus; }

    int getID() const { return mID; }
    AbstractScreen* getParent() const { return mParent; }
    const Rectangle& getBounds() const { return mBounds; }
    int getX() const { return mBounds.x; }
    int getY() const { return mBounds.y; }
    int getWidth() const { return mBounds.w; }
    int getHeight() const { return mBounds.h; }
    int getZOrder() const { return mZOrder; }
    bool getVisible() const { return mVisible; }
    bool getEnabled() const { return mEnabled; }
    bool getCanFocus() const { return mCanFocus; }

    // Edges inclusive.
    bool contains(int x, int y) const { return mBounds.contains(x, y); }
    // This z-order minus the other's; 0 without another widget.
    int compareTo(const Widget* other) const { return other ? mZOrder - other->mZOrder : 0; }

    // Asks the screen for the keyboard focus; nothing while on no screen.
    void requestFocus();
    // True while on a screen whose focused id is this widget's.
    bool hasFocus() const;

protected:
    int32_t mID = ID_NONE;
    Rectangle mBounds;
    // Non-owning: the screen that holds the widget; cleared when the widget is removed.
    AbstractScreen* mParent = nullptr;
    int32_t mZOrder = 1;
    bool mCanFocus = true;
    bool mVisible = true;
    bool mEnabled = true;
};

}  // namespace quorvel::ui::widgets
