/*
 * A closed drop-down that owns a list box until it goes on a screen, then hands the list to that
 * screen just below itself and takes it back on removal. Opening and closing go through
 * setListVisible. While open, the focus passes to the list, keys are forwarded to it, and its
 * itemSelected or listDismissed callbacks close it. While closed, the cursor keys step the choice
 * with a delayed repeat driven from render, and each change reaches the listeners through
 * fireSelectionChanged.
 */
#include "ui/widgets/SelectBox.h"

#include <algorithm>

#include "tessara/TessaraConstants.h"
#include "ui/AbstractScreen.h"
#include "ui/Font.h"

namespace quorvel::ui::widgets {

namespace {
int64_t now() { return tessara::TessaraConstants::currentTimeMillis(); }
}  // namespace

// mList copies items in the initializer list before the body moves them into the list box, so both
// start with the same rows.
SelectBox::SelectBox(Font* font, int fontSize, int width, std::vector<std::string> items, int maxRows)
    : mList(items), mFont(font), mFontSize(fontSize) {
    mOwnedListBox = std::make_unique<ListBox>(font, fontSize, width, maxRows, std::move(items));
    mListBox = mOwnedListBox.get();
    mListBox->setVisible(false);
    mListBox->setEnabled(false);
    mListBox->addListener(this);
    // The height fits one line of text plus a border above and below.
    setSize(width, fontSize + 2 * mBorderWidth);
}

void SelectBox::added(AbstractScreen& screen) {
    if (!mOwnedListBox) return;
    // Only the first addition hands the list over; afterwards mOwnedListBox is empty and only
    // mListBox refers to the list.
    screen.addWidget(std::move(mOwnedListBox), mBounds.x, mBounds.y + mBounds.h);
}

void SelectBox::removed(AbstractScreen& screen) {
    if (mOwnedListBox) return;
    auto back = screen.removeWidget(mListBox->getID());
    // The list is taken back only if the screen returned this same widget.
    if (back.get() == mListBox) mOwnedListBox.reset(static_cast<ListBox*>(back.release()));
}

void SelectBox::setListVisible(bool show) {
    mListBox->setVisible(show);
    mListBox->setEnabled(show);
    if (show) {
        // Opening the list drops any held key repeat.
        mClick = 0;
        if (mParent) mParent->moveToFront(mListBox);
    } else if (mParent) {
        mParent->focusOn(this);
    }
}

bool SelectBox::giveListFocus() {
    // hasFocus is true only when there is a parent, so mParent is set on the next line.
    if (!mListBox->getVisible() || !hasFocus()) return false;
    mParent->focusOn(mListBox);
    return true;
}

bool SelectBox::mousePress(int, int) {
    // A press toggles the list and focuses the box; the list gets the focus once the pointer
    // leaves, through mouseExit.
    setListVisible(!mListBox->getVisible());
    if (mParent) mParent->focusOn(this);
    return true;
}

bool SelectBox::mouseRelease(int, int) { return true; }

void SelectBox::mouseExit(int, int) { giveListFocus(); }

bool SelectBox::keyPressed(int key, char c) {
    if (giveListFocus()) return mListBox->keyPressed(key, c);
    // Keys are not handled while the list is open but does not have the focus.
    if (mListBox->getVisible()) return false;
    if (key == AbstractScreen::KEY_DOWN) {
        clickDown();
        return true;
    }
    if (key == AbstractScreen::KEY_UP) {
        clickUp();
        return true;
    }
    return false;
}

bool SelectBox::keyReleased(int, char) {
    // Any key release stops the repeat; it counts as consumed only if a step was held.
    if (mClick == 0) return false;
    mClick = 0;
    return true;
}

void SelectBox::clickDown() { startClick(1); }

void SelectBox::clickUp() { startClick(-1); }

// The listeners are told last: one of them may drop this box.
void SelectBox::startClick(int direction) {
    mClick = direction;
    const bool changed = step();
    mNextClick = now() + CLICK_DELAY;
    if (changed) fireSelectionChanged();
}

void SelectBox::processClick(bool force) {
    if (mClick == 0 || (!force && now() <= mNextClick)) return;
    const bool changed = step();
    mNextClick = now() + CLICK_RATE;
    if (changed) fireSelectionChanged();
}

bool SelectBox::step() {
    // Example with three items: at index 2, a down step gives min(3, 2) = 2, so nothing changes.
    // With no items the choice lands on 0.
    int index = std::min(mSelection + mClick, int(mList.size()) - 1);
    index = std::max(index, 0);
    if (index == mSelection) return false;
    mSelection = index;
    return true;
}

void SelectBox::itemSelected(int widgetId, int index, const std::optional<std::string>&) {
    if (widgetId != mListBox->getID()) return;
    // The index is taken as given even when it equals the current one, and the listeners are told
    // either way.
    mSelection = index;
    setListVisible(false);
    fireSelectionChanged();
}

void SelectBox::listDismissed(int widgetId) {
    if (widgetId == mListBox->getID()) setListVisible(false);
}

std::optional<std::string> SelectBox::getSelection() const {
    if (mSelection < 0 || mSelection >= int(mList.size())) return std::nullopt;
    return mList[size_t(mSelection)];
}

void SelectBox::fireSelectionChanged() {
    // A listener may drop the box: the loop reads nothing of it.
    const int id = mID, index = mSelection;
    const auto item = getSelection();
    // A listener added or removed during these calls does not affect this round.
    const std::vector<SelectBoxListener*> listeners = mListeners;
    for (SelectBoxListener* l : listeners) l->selectionChanged(id, index, item);
}

void SelectBox::addListener(SelectBoxListener* l) {
    // Null and repeated listeners are ignored.
    if (l && std::find(mListeners.begin(), mListeners.end(), l) == mListeners.end()) mListeners.push_back(l);
}

void SelectBox::removeListener(SelectBoxListener* l) {
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), l), mListeners.end());
}

void SelectBox::render(AbstractScreen& screen) {
    const int x = mBounds.x, y = mBounds.y, w = mBounds.w, h = mBounds.h, b = mBorderWidth;
    screen.drawRect(x, y, w, h, mBorderColor);
    screen.drawRect(x + b, y + b, w - 2 * b, h - 2 * b, mBGColor);
    if (mFont && mSelection >= 0 && mSelection < int(mList.size())) {
        mFont->setScaleByPixelHeight(mFontSize);
        std::string text = mList[size_t(mSelection)];
        while (!text.empty() && mFont->getWidth(text) > w - 2 * b - h) text.pop_back();
        screen.drawText(*mFont, text, x + b, y + b + mFontSize, mTextColor);
        // The scale is reset because the font may be shared.
        mFont->setScale(1.0f);
    }
    const int right = x + w - b, top = y + b, bottom = y + h - b;
    screen.drawTriangle(right - h + 2, top + 2, right - 2, top + 2, right - h + h / 2, bottom - 2, mTextColor);
    // Drives the held cursor key's repeat once per frame.
    processClick(false);
}

}  // namespace quorvel::ui::widgets
