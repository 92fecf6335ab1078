#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/SelectBoxListener.h"
#include "ui/widgets/Widget.h"

namespace quorvel::ui::widgets {

// A one-line drop-down selector: pressing it opens its list box directly below it, raised above
// every other widget; choosing a row, Escape, a click outside or the list losing focus closes
// it again and gives the focus back to the box. While closed, the cursor keys step the choice.
class SelectBox : public Widget, public ListBoxListener {
public:
    static constexpr int64_t CLICK_DELAY = 500;
    static constexpr int64_t CLICK_RATE = 50;
    static constexpr int32_t kDefaultBorderWidth = 2;

    SelectBox(Font* font, int fontSize, int width, std::vector<std::string> items, int maxRows);

    void added(AbstractScreen& screen) override;
    void removed(AbstractScreen& screen) override;
    void render(AbstractScreen& screen) override;
    bool mousePress(int x, int y) override;
    bool mouseRelease(int x, int y) override;
    void mouseExit(int x, int y) override;
    bool keyPressed(int key, char c) override;
    bool keyReleased(int key, char c) override;

    void itemSelected(int widgetId, int index, const std::optional<std::string>& item) override;
    void listDismissed(int widgetId) override;

    void setListVisible(bool show);
    bool isListVisible() const { return mListBox->getVisible(); }
    // Hands the focus to the open list while the box has it.
    bool giveListFocus();

    int getSelectionIndex() const { return mSelection; }
    std::optional<std::string> getSelection() const;
    void fireSelectionChanged();
    void addListener(SelectBoxListener* l);
    void removeListener(SelectBoxListener* l);

    void clickUp();
    void clickDown();
    void processClick(bool force);

    ListBox& getListBox() { return *mListBox; }

private:
    // A cursor key's first step, then the repeat delay.
    void startClick(int direction);
    // Moves the choice one step the held way; true when it changed.
    bool step();

    std::vector<SelectBoxListener*> mListeners;
    int64_t mNextClick = 0;
    std::vector<std::string> mList;
    // Held here while the select box is on no screen; the screen owns it otherwise.
    std::unique_ptr<ListBox> mOwnedListBox;
    ListBox* mListBox;
    Font* mFont;
    int32_t mFontSize;
    int32_t mSelection = 0;
    int32_t mBorderWidth = kDefaultBorderWidth;
    Color mBorderColor{107, 47, 24};
    Color mBGColor{198, 134, 33};
    Color mTextColor{};
    int32_t mClick = 0;
};

}  // namespace quorvel::ui::widgets
