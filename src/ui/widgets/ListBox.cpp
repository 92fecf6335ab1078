/*
 * A scrolling pick list with its own ScrollBar. The bar is owned here until added hands it to the
 * screen and removed takes it back. Size, visibility, enabling and z-order are passed on to the
 * bar, and its value is the first row shown. Mouse movement selects rows. Held Up and Down keys
 * move the selection, repeating through processClick, which render polls. Return or a click
 * chooses the selected item and Escape dismisses the list, and both go out to listeners.
 */
#include "ui/widgets/ListBox.h"

#include <algorithm>

#include "tessara/TessaraConstants.h"
#include "ui/AbstractScreen.h"
#include "ui/Font.h"
#include "util/Errors.h"

namespace quorvel::ui::widgets {

namespace {
int64_t now() { return tessara::TessaraConstants::currentTimeMillis(); }
}  // namespace

ListBox::ListBox(Font* font, int fontSize, int width, int maxRows, std::vector<std::string> items)
    : mFont(font), mFontSize(fontSize), mList(std::move(items)) {
    // A zero font size would divide by zero in the viewable range below, so it is refused.
    if (fontSize <= 0)
        throw IllegalArgumentError("A list box needs a positive font size, not " + std::to_string(fontSize));
    // The list shows as many rows as it has items, up to maxRows. With 10 items and maxRows 5 that
    // is 5 rows, and the height is 5 * fontSize + 4.
    const int rows = std::max(0, std::min(int(mList.size()), maxRows));
    const int height = fontSize * rows + 4;
    // mScrollBar stays pointing at the bar after ownership moves to the screen. The screen must
    // therefore keep it alive for as long as this list uses it.
    mOwnedScrollBar = std::make_unique<ScrollBar>(height);
    mScrollBar = mOwnedScrollBar.get();
    mScrollBar->setViewableRange((height - 2 * mBorderWidth) / fontSize);
    // The bar's values run over item indexes, so an empty list gives a range of 0 to -1.
    mScrollBar->setRange(0, int(mList.size()) - 1);
    mScrollBar->setValue(0);
    mScrollBar->setCanFocus(false);
    setSize(width, height);
}

void ListBox::setZOrder(int z) {
    Widget::setZOrder(z);
    mScrollBar->setZOrder(z);
}

void ListBox::setVisible(bool visible) {
    Widget::setVisible(visible);
    mScrollBar->setVisible(visible);
}

void ListBox::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    mScrollBar->setEnabled(enabled);
}

void ListBox::setBounds(int x, int y, int w, int h) {
    Widget::setBounds(x, y, w, h);
    mScrollBar->setBounds(x + w - mScrollBar->getWidth(), y, mScrollBar->getWidth(), h);
}

void ListBox::added(AbstractScreen& screen) {
    // If the bar has already been handed over, it is not added a second time.
    if (!mOwnedScrollBar) return;
    const int x = mBounds.x + mBounds.w - mScrollBar->getWidth();
    // The bar goes against the right edge, inside the list's bounds.
    screen.addWidget(std::move(mOwnedScrollBar), x, mBounds.y);
}

void ListBox::removed(AbstractScreen& screen) {
    if (mOwnedScrollBar) return;
    auto back = screen.removeWidget(mScrollBar->getID());
    // The bar is taken back only when the screen returns this same object, and otherwise it stays
    // unowned here.
    if (back.get() == mScrollBar) mOwnedScrollBar.reset(static_cast<ScrollBar*>(back.release()));
}

void ListBox::addListener(ListBoxListener* l) {
    // Null and duplicate listeners are ignored, so each listener is told once.
    if (l && std::find(mListeners.begin(), mListeners.end(), l) == mListeners.end()) mListeners.push_back(l);
}

void ListBox::removeListener(ListBoxListener* l) {
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), l), mListeners.end());
}

// A listener may drop the list box (its select box closing and going away): the loops read
// nothing of the list box once the first listener runs.
void ListBox::fireItemSelected() {
    const int id = mID, index = mSelectedIndex;
    std::optional<std::string> item;
    if (isRow(index)) item = mList[size_t(index)];
    const std::vector<ListBoxListener*> listeners = mListeners;
    for (ListBoxListener* l : listeners) l->itemSelected(id, index, item);
}

void ListBox::fireListDismissed() {
    const int id = mID;
    const std::vector<ListBoxListener*> listeners = mListeners;
    for (ListBoxListener* l : listeners) l->listDismissed(id);
}

void ListBox::choose() {
    if (isRow(mSelectedIndex))
        fireItemSelected();
    else
        fireListDismissed();
}

// Only presses on the rows are consumed. A press on the bar's column or outside is left for
// others.
bool ListBox::mousePress(int x, int y) { return inRows(x, y); }

bool ListBox::mouseRelease(int x, int y) {
    if (contains(x, y)) {
        // A release over the bar is left to the bar.
        if (x >= mScrollBar->getX()) return false;
        choose();
        return true;
    }
    // A release outside the list dismisses it only while the list has focus.
    if (hasFocus()) fireListDismissed();
    return false;
}

void ListBox::mouseMoved(int x, int y) {
    if (!inRows(x, y)) return;
    if (mParent) mParent->focusOn(this);
    // The row drawn under the mouse; the borders above the first row and below the last hold none.
    const int inside = y - mBounds.y - mBorderWidth;
    // For example, 35 pixels below the top border with a row height of 16 gives row 2, so the
    // selection becomes the bar value plus 2.
    const int row = inside < 0 ? -1 : inside / rowHeight();
    const bool onRow = row >= 0 && row < mScrollBar->getViewableRange();
    mSelectedIndex = onRow ? mScrollBar->getValue() + row : SELECTION_NONE;
}

int ListBox::rowHeight() const {
    if (!mFont) return mFontSize;
    mFont->setScaleByPixelHeight(mFontSize);
    const int lh = mFont->getHeight();
    // The scale is set to 1.0 rather than restored to what it was before.
    mFont->setScale(1.0f);
    return lh > 0 ? lh : mFontSize;
}

void ListBox::lostFocus() {
    if (mEnabled) fireListDismissed();
}

void ListBox::clickDown() {
    mClick = 1;
    processClick(true);
    // The key moves one row at once. processClick then waits CLICK_DELAY before the first repeat
    // and CLICK_RATE between later ones.
    mNextClick = now() + CLICK_DELAY;
}

void ListBox::clickUp() {
    mClick = -1;
    processClick(true);
    mNextClick = now() + CLICK_DELAY;
}

bool ListBox::keyPressed(int key, char) {
    switch (key) {
        case AbstractScreen::KEY_ESCAPE:
            fireListDismissed();
            return true;
        case AbstractScreen::KEY_RETURN:
            choose();
            return true;
        case AbstractScreen::KEY_DOWN:
            clickDown();
            return true;
        case AbstractScreen::KEY_UP:
            clickUp();
            return true;
        default:
            return false;
    }
}

bool ListBox::keyReleased(int, char) {
    // Any key release stops the repeat, not just Up or Down.
    if (mClick == 0) return false;
    mClick = 0;
    return true;
}

void ListBox::processClick(bool force) {
    if (mClick == 0 || (!force && now() <= mNextClick)) return;
    // The selection is clamped to the items. Down from the last of 10 items stays at 9, and with
    // an empty list the result is 0.
    int index = std::min(mSelectedIndex + mClick, int(mList.size()) - 1);
    index = std::max(index, 0);
    mSelectedIndex = index;
    mNextClick = now() + CLICK_RATE;
    ScrollBar& bar = *mScrollBar;
    const int value = bar.getValue(), viewable = bar.getViewableRange();
    // When the selection runs past the bottom, the list scrolls so that it becomes the last
    // visible row. With index 7 and 5 rows the value becomes 3, capped so the view never goes past
    // the last item. When it runs above the top, it becomes the first visible row.
    if (index >= value + viewable)
        bar.setValue(std::max(bar.getMinValue(), std::min(index + 1 - viewable, bar.getMaxValue() + 1 - viewable)));
    else if (index < value)
        bar.setValue(std::max(bar.getMinValue(), std::min(index, bar.getMaxValue() - viewable + 1)));
}

void ListBox::render(AbstractScreen& screen) {
    const int x = mBounds.x, y = mBounds.y, h = mBounds.h, b = mBorderWidth;
    const int lw = mBounds.w - mScrollBar->getWidth();
    screen.drawRect(x, y, lw, h, mBorderColor);
    screen.drawRect(x + b, y + b, lw - 2 * b, h - 2 * b, mBGColor);
    if (mFont) {
        const int lh = rowHeight();
        mFont->setScaleByPixelHeight(mFontSize);
        const int first = mScrollBar->getValue();
        for (int i = first; i < first + mScrollBar->getViewableRange(); ++i) {
            if (!isRow(i)) break;
            // Rows are stacked from the top border in measured line heights, and the text sits on
            // each row's bottom as a baseline.
            const int top = y + b + (i - first) * lh;
            if (i == mSelectedIndex) screen.drawRect(x + b, top, lw - 2 * b, lh, mSelectedColor);
            std::string text = mList[size_t(i)];
            while (!text.empty() && mFont->getWidth(text) > lw - 2 * b) text.pop_back();
            screen.drawText(*mFont, text, x + b, top + lh, mTextColor);
        }
        mFont->setScale(1.0f);
    }
    // The key repeat only advances while the list is being drawn.
    processClick(false);
}

}  // namespace quorvel::ui::widgets
