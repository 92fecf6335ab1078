#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "support/GlFixture.h"
#include "support/UiTestSupport.h"
#include "tessara/drawable/Window.h"
#include "ui/AbstractScreen.h"
#include "ui/Font.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/CheckBox.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/SelectBox.h"
#include "ui/widgets/WidgetGroup.h"
#include "util/ResourceArchive.h"

namespace uitest {
namespace {

using namespace quorvel::ui::widgets;

using quorvel::ui::AbstractScreen;
constexpr int KEY_ESCAPE = AbstractScreen::KEY_ESCAPE, KEY_RETURN = AbstractScreen::KEY_RETURN,
              KEY_SPACE = AbstractScreen::KEY_SPACE, KEY_UP = AbstractScreen::KEY_UP,
              KEY_DOWN = AbstractScreen::KEY_DOWN;

std::vector<std::string> items(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("item " + std::to_string(i));
    return v;
}

// Records what a list box or select box tells its listeners.
struct Listener : ListBoxListener, SelectBoxListener {
    std::vector<std::string> log;
    void listDismissed(int) override { log.push_back("dismissed"); }
    void itemSelected(int, int index, const std::optional<std::string>& item) override {
        log.push_back("selected " + std::to_string(index) + " " + item.value_or("-"));
    }
    void selectionChanged(int, int index, const std::optional<std::string>& item) override {
        log.push_back("changed " + std::to_string(index) + " " + item.value_or("-"));
    }
};

template <class W>
W* put(PlainScreen& screen, std::unique_ptr<W> w, int x, int y) {
    W* raw = w.get();
    screen.addWidget(std::move(w), x, y);
    return raw;
}

void click(PlainScreen& s, int x, int y) {
    s.updateMouseLocation(x, y);
    s.handleMousePress();
    s.handleMouseRelease();
}

TEST(CheckBox, TogglesOnAReleaseInsideOnSpaceReleasedAndOnTheController) {
    PlainScreen screen;
    auto* box = put(screen, std::make_unique<CheckBox>(16), 10, 10);
    click(screen, 12, 12);
    EXPECT_TRUE(box->getChecked());
    // Pressed inside, released outside: unchanged, and the release is not consumed.
    screen.updateMouseLocation(12, 12);
    screen.handleMousePress();
    screen.updateMouseLocation(100, 100);
    EXPECT_FALSE(box->mouseRelease(100, 100));
    EXPECT_TRUE(box->getChecked());
    EXPECT_FALSE(box->keyPressed(KEY_SPACE, ' '));
    EXPECT_TRUE(box->getChecked());
    EXPECT_TRUE(box->keyReleased(KEY_SPACE, ' '));
    EXPECT_FALSE(box->getChecked());
    EXPECT_TRUE(box->controllerPressed());
    EXPECT_TRUE(box->getChecked());
}

// The scroll bar's thumb arithmetic over a table of bars.
TEST(ScrollBar, ThumbFollowsTheValueAndReachesTheEndOfTheTrack) {
    struct Case {
        int height, min, max, viewable, value;
        int thumbH, thumbY;
    } cases[] = {
        {200, 0, 9, 4, 0, 67, 16},
        {200, 0, 9, 4, 6, 67, 16 + 101},  // the last value: the thumb's bottom on the track's end
        {200, 0, 9, 4, 3, 67, 16 + 50},
        {200, 0, 999, 10, 991, 8, 16 + 160},  // the minimum thumb still travels the whole track
        {200, 0, -1, 4, 0, 168, 16},          // no values: the thumb fills the track at its top
        {20, 0, 9, 4, 6, 8, 16},              // a track shorter than the thumb: at its top
    };
    for (const auto& c : cases) {
        ScrollBar bar(c.height);
        bar.setRange(c.min, c.max);
        bar.setViewableRange(c.viewable);
        bar.setValue(c.value);
        EXPECT_EQ(bar.getThumbRect().h, c.thumbH) << c.height << " " << c.max;
        EXPECT_EQ(bar.getThumbRect().y, c.thumbY) << c.height << " " << c.max;
        EXPECT_GE(bar.getValue(), c.min);
        EXPECT_LE(bar.getThumbRect().y + bar.getThumbRect().h, std::max(16 + c.height - 32, 16 + bar.getThumbRect().h));
    }
}

TEST(ScrollBar, DraggingThePageAndTheArrowsWithTheirRepeat) {
    ManualClock clock;
    PlainScreen screen;
    auto* bar = put(screen, std::make_unique<ScrollBar>(200), 100, 50);
    bar->setRange(0, 999);
    bar->setViewableRange(10);
    bar->setValue(0);
    // Grab the 8-pixel thumb and drag it past both ends: it stops at the track's ends and the
    // value reaches both ends of the range.
    EXPECT_TRUE(bar->mousePress(104, 50 + 16 + 2));
    EXPECT_EQ(bar->getHeldItem(), ScrollBar::ITEM_THUMB);
    bar->mouseMoved(104, 50 + 500);
    EXPECT_EQ(bar->getThumbRect().y, 16 + 168 - 8);
    EXPECT_EQ(bar->getValue(), 990);
    bar->mouseMoved(104, 0);
    EXPECT_EQ(bar->getThumbRect().y, 16);
    EXPECT_EQ(bar->getValue(), 0);
    EXPECT_FALSE(bar->mouseRelease(104, 0));
    EXPECT_EQ(bar->getHeldItem(), ScrollBar::ITEM_NONE);

    EXPECT_FALSE(bar->mousePress(104, 50 + 150));  // the track below the thumb: a page down
    EXPECT_EQ(bar->getValue(), 10);

    // The down arrow steps at once, after 500 ms, then every 50 ms while held.
    EXPECT_TRUE(bar->mousePress(104, 50 + 195));
    EXPECT_EQ(bar->getValue(), 11);
    clock.advance(500);
    bar->processClick();
    EXPECT_EQ(bar->getValue(), 11);
    clock.advance(1);
    bar->processClick();
    EXPECT_EQ(bar->getValue(), 12);
    clock.advance(51);
    bar->processClick();
    EXPECT_EQ(bar->getValue(), 13);
    bar->mouseRelease(104, 50 + 195);
    clock.advance(1000);
    bar->processClick();
    EXPECT_EQ(bar->getValue(), 13);
}

TEST(ListBox, SizeKeysScrollAndHoverSelection) {
    ManualClock clock;
    PlainScreen screen;
    auto* list = put(screen, std::make_unique<ListBox>(nullptr, 14, 200, 4, items(10)), 20, 30);
    EXPECT_EQ(list->getHeight(), 60);
    ScrollBar& bar = list->getScrollBar();
    EXPECT_EQ(bar.getViewableRange(), 4);
    EXPECT_EQ(bar.getParent(), &screen);  // the bar stands on the same screen, at the right edge
    EXPECT_EQ(bar.getX(), 20 + 200 - 16);
    EXPECT_FALSE(bar.getCanFocus());

    list->setSelectedIndex(3);
    EXPECT_TRUE(list->keyPressed(KEY_DOWN, 0));
    EXPECT_EQ(list->getSelectedIndex(), 4);
    EXPECT_EQ(bar.getValue(), 1);
    clock.advance(501);
    list->processClick(false);
    EXPECT_EQ(list->getSelectedIndex(), 5);
    EXPECT_TRUE(list->keyReleased(KEY_DOWN, 0));
    EXPECT_FALSE(list->keyReleased(KEY_DOWN, 0));

    // Hovering selects the row drawn under the mouse (rows of 14 start below the 2-pixel border)
    // and takes the focus; the borders hold no row.
    screen.removeFocus(list->getID());
    ASSERT_FALSE(list->hasFocus());
    const int none = ListBox::SELECTION_NONE;
    const std::pair<int, int> rowAt[] = {{0, none}, {1, none}, {2, 0},  {15, 0}, {16, 1},    {29, 1},
                                         {30, 2},   {43, 2},   {44, 3}, {57, 3}, {58, none}, {60, none}};
    for (auto [dy, row] : rowAt) {
        screen.updateMouseLocation(50, 30 + dy);
        EXPECT_EQ(list->getSelectedIndex(), row == none ? none : bar.getValue() + row) << "at " << dy;
    }
    EXPECT_TRUE(list->hasFocus());
}

TEST(ListBox, ChoosingARowOrNothingAndDismissals) {
    PlainScreen screen;
    Listener l;
    auto* list = put(screen, std::make_unique<ListBox>(nullptr, 14, 200, 4, items(3)), 0, 0);
    list->addListener(&l);
    EXPECT_EQ(list->getHeight(), 46);
    click(screen, 10, 16);  // row 1
    click(screen, 10, 43);  // the last pixel row of the last row
    // Below the last row, inside the box: nothing to choose, the list is dismissed.
    click(screen, 10, 45);
    list->setSelectedIndex(2);
    list->keyPressed(KEY_RETURN, '\r');
    list->keyPressed(KEY_ESCAPE, 0);
    click(screen, 400, 400);  // outside while focused
    EXPECT_EQ(l.log, (std::vector<std::string>{"selected 1 item 1", "selected 2 item 2", "dismissed",
                                               "selected 2 item 2", "dismissed", "dismissed"}));
}

// Hears every widget kind; one that drops takes the widget it hears from off its screen at its
// first call and lets it go, as a page may close a dialogue from the dialogue's own button.
struct Dropper : ButtonListener, LabelListener, ListBoxListener, SelectBoxListener {
    Dropper(PlainScreen& s, bool d) : screen(s), drops(d) {}
    void heard(const std::string& what, int id) {
        log.push_back(what + " from " + std::to_string(id));
        if (std::exchange(drops, false)) screen.removeWidget(id);  // the widget goes with the result
    }
    void buttonPressed(int id) override { heard("pressed", id); }
    void labelClicked(int id) override { heard("clicked", id); }
    void listDismissed(int id) override { heard("dismissed", id); }
    void itemSelected(int id, int index, const std::optional<std::string>& item) override {
        heard("selected " + std::to_string(index) + " " + item.value_or("-"), id);
    }
    void selectionChanged(int id, int index, const std::optional<std::string>& item) override {
        heard("changed " + std::to_string(index) + " " + item.value_or("-"), id);
    }
    PlainScreen& screen;
    bool drops;
    std::vector<std::string> log;
};

// The first listener drops the widget; the next still hears the whole message, and nothing of
// the dropped widget is read again (the sanitizer build catches any read).
TEST(Listeners, AWidgetDroppedByItsFirstListenerStillTellsTheNext) {
    addPicture("fw_button", 40, 20);
    struct Case {
        const char* what;
        // Adds the widget with both listeners; returns its id.
        std::function<int(PlainScreen&, Dropper&, Dropper&)> add;
        // What sets off the listeners.
        std::function<void(PlainScreen&)> act;
        std::string heard;
    };
    auto both = [](auto& w, Dropper& a, Dropper& b) {
        w.addListener(&a);
        w.addListener(&b);
    };
    auto adder = [&](auto make) {
        return [=](PlainScreen& s, Dropper& a, Dropper& b) {
            auto w = make();
            both(*w, a, b);
            return s.addWidget(std::move(w), 0, 0);
        };
    };
    auto clickAt = [](int x, int y) { return [=](PlainScreen& s) { click(s, x, y); }; };
    auto key = [](int k) { return [=](PlainScreen& s) { s.handleKeyPress(k, 0); }; };
    auto button = adder([] { return std::make_unique<Button>("fw_button", "fw_button"); });
    auto label = adder([] { return std::make_unique<Label>(nullptr, 14, std::string("go"), 40, 20); });
    auto list = adder([] { return std::make_unique<ListBox>(nullptr, 14, 100, 3, items(3)); });
    auto select = adder([] { return std::make_unique<SelectBox>(nullptr, 14, 100, items(3), 3); });
    const Case cases[] = {
        {"button", button, clickAt(5, 5), "pressed"},
        {"label", label, clickAt(5, 5), "clicked"},
        {"list row", list, clickAt(5, 5), "selected 0 item 0"},
        {"list escape", list, key(KEY_ESCAPE), "dismissed"},
        {"select step", select, key(KEY_DOWN), "changed 1 item 1"},
        {"select row", select,
         [](PlainScreen& s) {
             click(s, 5, 5);                    // open
             s.updateMouseLocation(5, 18 + 5);  // over the first row
             s.handleKeyPress(KEY_RETURN, '\r');
         },
         "changed 0 item 0"},
    };
    for (const Case& c : cases) {
        PlainScreen screen;
        Dropper first(screen, true), next(screen, false);
        const int id = c.add(screen, first, next);
        c.act(screen);
        EXPECT_EQ(screen.getWidget(id), nullptr) << c.what;
        // (A list box that had the focus is also dismissed as it goes.)
        EXPECT_THAT(next.log, ::testing::Contains(c.heard + " from " + std::to_string(id))) << c.what;
    }
}

TEST(ListBox, RemovedWithItsScrollBarAndAddedAgain) {
    PlainScreen screen;
    auto* list = put(screen, std::make_unique<ListBox>(nullptr, 14, 200, 4, items(10)), 0, 0);
    ASSERT_NE(screen.getWidget(list->getID() + 1), nullptr);
    auto back = screen.removeWidget(list->getID());
    EXPECT_EQ(screen.getWidget(0), nullptr);
    EXPECT_EQ(screen.getWidget(1), nullptr);
    PlainScreen other;
    other.addWidget(std::move(back), 10, 10);
    EXPECT_EQ(list->getScrollBar().getParent(), &other);
    EXPECT_EQ(list->getScrollBar().getX(), 10 + 200 - 16);
}

TEST(SelectBox, OpensChoosesClosesAndSteps) {
    ManualClock clock;
    PlainScreen screen;
    Listener l;
    auto* box = put(screen, std::make_unique<SelectBox>(nullptr, 14, 150, items(5), 3), 10, 10);
    box->addListener(&l);
    ListBox& list = box->getListBox();
    EXPECT_EQ(box->getHeight(), 18);
    EXPECT_EQ(list.getY(), 28);  // directly below
    EXPECT_FALSE(list.getVisible());
    EXPECT_FALSE(list.getScrollBar().getEnabled());

    // Closed: the cursor keys step the choice and report only changes.
    EXPECT_TRUE(box->keyPressed(KEY_UP, 0));
    EXPECT_TRUE(box->keyPressed(KEY_DOWN, 0));
    box->keyReleased(KEY_DOWN, 0);
    EXPECT_EQ(box->getSelectionIndex(), 1);

    click(screen, 20, 15);  // open
    EXPECT_TRUE(list.getVisible());
    EXPECT_GT(list.getZOrder(), box->getZOrder());
    EXPECT_EQ(list.getScrollBar().getZOrder(), list.getZOrder());
    // Cursor up goes to the list (which takes the focus), not to the box.
    list.setSelectedIndex(2);
    EXPECT_TRUE(box->keyPressed(KEY_UP, 0));
    EXPECT_TRUE(list.hasFocus());
    EXPECT_EQ(list.getSelectedIndex(), 1);
    EXPECT_EQ(box->getSelectionIndex(), 1);
    // Choosing the same item again still reports it; the list closes and the box has the focus.
    list.keyPressed(KEY_RETURN, '\r');
    EXPECT_FALSE(list.getVisible());
    EXPECT_TRUE(box->hasFocus());
    // Reopen and release below the last row: dismissed, the choice stays.
    click(screen, 20, 15);
    click(screen, 20, 28 + 3 * 14 + 3);
    EXPECT_FALSE(list.getVisible());
    EXPECT_EQ(box->getSelection(), std::optional<std::string>("item 1"));
    EXPECT_EQ(l.log, (std::vector<std::string>{"changed 1 item 1", "changed 1 item 1"}));
}

TEST(SelectBox, WithNoChoicesNothingIsChosenAndNothingDividesByZero) {
    PlainScreen screen;
    auto* box = put(screen, std::make_unique<SelectBox>(nullptr, 14, 150, std::vector<std::string>{}, 3), 0, 0);
    EXPECT_EQ(box->getSelection(), std::nullopt);
    box->keyPressed(KEY_DOWN, 0);
    EXPECT_EQ(box->getSelectionIndex(), 0);
    click(screen, 5, 5);
    EXPECT_TRUE(box->isListVisible());
    EXPECT_EQ(box->getListBox().getHeight(), 4);
    box->getListBox().keyPressed(KEY_RETURN, '\r');  // no row to choose: the list just closes
    EXPECT_FALSE(box->isListVisible());
    EXPECT_EQ(box->getSelectionIndex(), 0);
}

TEST(WidgetGroup, ShowsAndEnablesItsMembersTogether) {
    PlainScreen screen;
    WidgetGroup group;
    auto* a = put(screen, std::make_unique<CheckBox>(16), 0, 0);
    auto* list = put(screen, std::make_unique<ListBox>(nullptr, 14, 100, 3, items(5)), 50, 0);
    group.add(a);
    group.add(list);
    group.setVisible(false);
    group.setEnabled(false);
    EXPECT_FALSE(a->getVisible());
    EXPECT_FALSE(list->getScrollBar().getVisible());
    EXPECT_FALSE(list->getScrollBar().getEnabled());
    group.remove(a);
    group.setEnabled(true);
    EXPECT_FALSE(a->getEnabled());
    EXPECT_TRUE(list->getEnabled());
}

// A page in the game's window, with the shipped font.
class FurtherWidgetsDraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (!quorvel::util::ResourceArchive::locate("media/font.qxf")) GTEST_SKIP() << "no font built yet";
        font = Font::load("media/font.qxf");
        font->build();
        quorvel::tessara::drawable::TextureManager::buildTextures();
        page.setFont(font.get());
    }

    quorvel::test::GlWindow win{800, 600};
    std::unique_ptr<Font> font;
    PlainScreen page{nullptr, &quorvel::tessara::drawable::Window::getWindow()};
};

// A page holding each widget.
TEST_F(FurtherWidgetsDraw, ATestPageWithEachWidget) {
    auto* checked = put(page, std::make_unique<CheckBox>(20), 40, 40);
    checked->setChecked(true);
    put(page, std::make_unique<CheckBox>(20), 80, 40);
    auto* list = put(page, std::make_unique<ListBox>(font.get(), 18, 220, 5, items(12)), 40, 100);
    list->setSelectedIndex(2);
    auto* bar = put(page, std::make_unique<ScrollBar>(200), 300, 100);
    bar->setRange(0, 99);
    bar->setViewableRange(20);
    bar->setValue(40);
    auto* closed = put(page, std::make_unique<SelectBox>(font.get(), 18, 200, items(4), 4), 400, 40);
    closed->clickDown();
    closed->keyReleased(KEY_DOWN, 0);
    auto* open = put(page, std::make_unique<SelectBox>(font.get(), 18, 200, items(8), 4), 400, 200);
    open->setListVisible(true);
    open->getListBox().setSelectedIndex(1);
    win.clear();
    page.render();
    std::filesystem::create_directories(std::string(QUORVEL_TEST_BINARY_DIR) + "/screenshots");
    win.savePng(std::string(QUORVEL_TEST_BINARY_DIR) + "/screenshots/widgets_page.png");
    using quorvel::test::rgba;
    EXPECT_EQ(win.pixel(40, 40), rgba(107, 47, 24));              // check box border
    EXPECT_EQ(win.pixel(85, 45), rgba(243, 229, 149));            // unchecked inside
    EXPECT_NE(win.pixel(50, 50), rgba(243, 229, 149));            // checked: the mark covers the inside
    EXPECT_EQ(win.pixel(45, 105 + 2 * 18), rgba(128, 128, 128));  // the selected row's band
    // The open list stands over the closed box's neighbourhood, below its own box.
    EXPECT_EQ(win.pixel(560, 200 + 18 + 4 + 3), rgba(198, 134, 33));
}

// Hovering over each pixel row of a list in turn: the band drawn for the selected row is the
// one under the mouse, and on the borders no row is highlighted.
TEST_F(FurtherWidgetsDraw, TheHighlightedRowIsTheOneUnderTheMouse) {
    const int top = 100, size = 18, rows = 5;
    auto* list = put(page, std::make_unique<ListBox>(font.get(), size, 220, rows, items(12)), 40, top);
    list->getScrollBar().setValue(3);
    using quorvel::test::rgba;
    const int x = 230;  // right of the rows' text, left of the scroll bar
    for (int y = top; y < top + list->getHeight(); ++y) {
        page.updateMouseLocation(x, y);
        win.clear();
        page.render();
        const bool onRow = y >= top + 2 && y < top + 2 + rows * size;
        EXPECT_EQ(win.pixel(x, y), onRow ? rgba(128, 128, 128) : rgba(107, 47, 24)) << "mouse at y " << y;
        if (onRow) {
            EXPECT_EQ(list->getSelectedIndex(), 3 + (y - top - 2) / size) << "mouse at y " << y;
        }
    }
    page.updateMouseLocation(x, top + 2 + 2 * size - 1);  // the last pixel row of the second row shown
    win.clear();
    page.render();
    win.savePng(std::string(QUORVEL_TEST_BINARY_DIR) + "/screenshots/list_hover.png");
}

}  // namespace
}  // namespace uitest
