#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/widgets/ListBoxListener.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/Widget.h"

namespace quorvel::ui {
class Font;
}

namespace quorvel::ui::widgets {

// Rows of text with one selected row and a scroll bar at its right edge. The scroll bar is a
// widget of its own: the list box holds it while off a screen and puts it on the same screen
// when it is added (and takes it back when removed), so both move, show and enable together.
// The mouse hovering over a row selects it; a click on it or Return chooses it; Escape, a click
// outside while focused, or losing focus dismisses the list. Choosing a place with no row drawn
// under it (the borders, or below the last row) dismisses the list too.
class ListBox : public Widget {
public:
    static constexpr int64_t CLICK_DELAY = 500;
    static constexpr int64_t CLICK_RATE = 50;
    static constexpr int32_t SELECTION_NONE = -1;
    static constexpr int32_t kDefaultBorderWidth = 2;

    // Shows min(items, maxRows) rows of fontSize pixels; fontSize must be positive.
    ListBox(Font* font, int fontSize, int width, int maxRows, std::vector<std::string> items);

    void setZOrder(int z) override;
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    using Widget::setBounds;
    void setBounds(int x, int y, int w, int h) override;

    void added(AbstractScreen& screen) override;
    void removed(AbstractScreen& screen) override;
    void render(AbstractScreen& screen) override;
    bool mousePress(int x, int y) override;
    bool mouseRelease(int x, int y) override;
    void mouseMoved(int x, int y) override;
    void lostFocus() override;
    bool keyPressed(int key, char c) override;
    bool keyReleased(int key, char c) override;

    void addListener(ListBoxListener* l);
    void removeListener(ListBoxListener* l);
    void fireItemSelected();
    void fireListDismissed();

    void clickUp();
    void clickDown();
    // The held cursor key's step; forced at the press, then polled once per frame.
    void processClick(bool force);

    int getSelectedIndex() const { return mSelectedIndex; }
    void setSelectedIndex(int index) { mSelectedIndex = index; }
    const std::vector<std::string>& getItems() const { return mList; }
    int getFontSize() const { return mFontSize; }
    ScrollBar& getScrollBar() { return *mScrollBar; }
    const ScrollBar& getScrollBar() const { return *mScrollBar; }

private:
    bool isRow(int index) const { return index >= 0 && index < int(mList.size()); }
    // Left of the scroll bar, inside the bounds.
    bool inRows(int x, int y) const { return contains(x, y) && x < mScrollBar->getX(); }
    // The height of a row as drawn: the font's line height at the list's size.
    int rowHeight() const;
    // Return or a click: a row is chosen, a place without a row closes the list.
    void choose();

    int64_t mNextClick = 0;
    std::vector<ListBoxListener*> mListeners;
    Font* mFont;
    int32_t mFontSize;
    std::vector<std::string> mList;
    int32_t mSelectedIndex = SELECTION_NONE;
    // Held here while the list box is on no screen; the screen owns it otherwise.
    std::unique_ptr<ScrollBar> mOwnedScrollBar;
    ScrollBar* mScrollBar;
    int32_t mClick = 0;
    int32_t mBorderWidth = kDefaultBorderWidth;
    Color mBorderColor{107, 47, 24};
    Color mBGColor{198, 134, 33};
    Color mTextColor{};
    Color mSelectedColor{128, 128, 128};
};

}  // namespace quorvel::ui::widgets
