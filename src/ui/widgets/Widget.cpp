/*
 * Every position and size setter funnels into the virtual setBounds, so one override sees all
 * changes. Focus calls go to the parent screen and need both a parent and an id, so a widget on no
 * screen neither takes nor reports the focus.
 */
#include "ui/widgets/Widget.h"

#include "ui/AbstractScreen.h"

namespace quorvel::ui::widgets {

void Widget::setSize(int w, int h) { setBounds(mBounds.x, mBounds.y, w, h); }
void Widget::setLocation(int x, int y) { setBounds(x, y, mBounds.w, mBounds.h); }
void Widget::setBounds(const Rectangle& bounds) { mBounds = bounds; }
void Widget::setBounds(int x, int y, int w, int h) { mBounds.set(x, y, w, h); }

void Widget::setX(int x) { setBounds(x, mBounds.y, mBounds.w, mBounds.h); }
void Widget::setY(int y) { setBounds(mBounds.x, y, mBounds.w, mBounds.h); }
void Widget::setWidth(int w) { setBounds(mBounds.x, mBounds.y, w, mBounds.h); }
void Widget::setHeight(int h) { setBounds(mBounds.x, mBounds.y, mBounds.w, h); }

void Widget::setEnabled(bool enabled) {
    mEnabled = enabled;
    // The screen is asked to move the focus on only when this widget holds it.
    if (!enabled && hasFocus()) mParent->removeFocus(mID);
}

void Widget::requestFocus() {
    if (mParent && mID != ID_NONE) mParent->focusOn(this);
}

bool Widget::hasFocus() const { return mParent && mID != ID_NONE && mParent->hasFocus(mID); }

}  // namespace quorvel::ui::widgets
