#include <gtest/gtest.h>

#include "support/UiTestSupport.h"
#include "ui/widgets/InputBox.h"

namespace uitest {
namespace {

using quorvel::ui::widgets::InputBox;

constexpr int kBackspace = AbstractScreen::KEY_BACKSPACE;

void type(AbstractScreen& screen, const std::string& text) {
    for (char c : text) screen.handleKeyPress(30, c);
}

// A screen holding [before] [box] [after], all focusable; the box has focus.
struct Form {
    std::vector<std::string> log;
    std::unique_ptr<Font> font = blockFont(20, 10);
    PlainScreen screen{font.get()};
    InputBox* box = nullptr;

    explicit Form(int maxChars = InputBox::NO_MAX, int width = 100) {
        screen.addWidget(std::make_unique<Probe>(log, "before"), 0, 0);
        auto owned = std::make_unique<InputBox>(font.get(), 20, width, maxChars);
        box = owned.get();
        screen.addWidget(std::move(owned), 0, 30);
        screen.addWidget(std::make_unique<Probe>(log, "after"), 0, 60);
        screen.focusOn(box);
    }
};

TEST(InputBox, StopsAtItsMaximumAndCanMoveTheFocusOn) {
    Form plain(3);
    type(plain.screen, "abcd");
    EXPECT_EQ(plain.box->getInput(), "abc");
    EXPECT_TRUE(plain.box->hasFocus());

    Form hopping(3);
    hopping.box->setFocusNextOnFull(true);
    type(hopping.screen, "ab");
    EXPECT_TRUE(hopping.box->hasFocus());
    type(hopping.screen, "c");  // reaching the maximum counts as full
    EXPECT_EQ(hopping.screen.getFocusedID(), 2);
    EXPECT_EQ(hopping.box->getInput(), "abc");
}

// Without a maximum of its own a box still holds at most 255 characters, however long a key is
// held or whatever text is set. The cap is not a maximum: the box is never full, and the focus
// stays on it.
TEST(InputBox, NeverHoldsMoreThan255Characters) {
    for (int max : {InputBox::NO_MAX, 1000}) {
        Form form(max);
        form.box->setFocusNextOnFull(true);
        form.log.clear();
        type(form.screen, std::string(300, 'x'));
        EXPECT_EQ(form.box->getInput().size(), 255u) << max;
        EXPECT_TRUE(form.box->hasFocus()) << max;
        EXPECT_TRUE(form.log.empty()) << max;  // no key went to the next widget
        form.box->setInput(std::string(400, 'y'));
        EXPECT_EQ(form.box->getInput(), std::string(255, 'y')) << max;
    }
}

TEST(InputBox, KeysAnswerAsTheScreenExpects) {
    Form form;
    EXPECT_TRUE(form.box->keyPressed(30, 'a'));
    EXPECT_FALSE(form.box->keyPressed(42, 0));  // no character
    EXPECT_FALSE(form.box->keyPressed(kBackspace, 8));
    EXPECT_EQ(form.box->getInput(), "");
    EXPECT_TRUE(form.box->keyReleased(kBackspace, 8));
    EXPECT_FALSE(form.box->keyReleased(30, 'a'));
    // Backspace on an empty box does nothing; becoming empty can move the focus back.
    form.box->setFocusPreviousOnEmpty(true);
    form.box->keyPressed(kBackspace, 8);
    form.box->keyReleased(kBackspace, 8);
    EXPECT_TRUE(form.box->hasFocus());
    type(form.screen, "ab");
    form.box->keyPressed(kBackspace, 8);
    EXPECT_TRUE(form.box->hasFocus());
    form.box->keyPressed(kBackspace, 8);
    EXPECT_EQ(form.screen.getFocusedID(), 0);
}

TEST(InputBox, HeldBackspaceDeletesAtOnceThenAfter600ThenEvery100Milliseconds) {
    ManualClock clock(1'000'000);
    Form form;
    form.box->setInput(std::string(20, 'z'));
    std::vector<int64_t> deletions;
    size_t length = form.box->getInput().size();
    form.box->keyPressed(kBackspace, 8);
    for (int64_t t = 0; t <= 1000; t += 16) {
        clock.set(1'000'000 + t);
        if (t > 0) form.box->render(form.screen);
        if (form.box->getInput().size() != length) {
            deletions.push_back(t);
            length = form.box->getInput().size();
        }
    }
    // 0, the first frame after 600 (608), then the first frame more than 100 ms after each.
    std::vector<int64_t> expected = {0, 608, 720, 832, 944};
    EXPECT_EQ(deletions, expected);
    form.box->keyReleased(kBackspace, 8);
    clock.advance(500);
    form.box->render(form.screen);
    EXPECT_EQ(form.box->getInput().size(), length);

    // Losing the focus while Backspace is held stops the deletion too.
    form.box->keyPressed(kBackspace, 8);
    form.screen.focusOn(0);
    EXPECT_FALSE(form.box->isDeleting());
    clock.advance(1000);
    form.box->render(form.screen);
    EXPECT_EQ(form.box->getInput().size(), length - 1);
}

TEST(InputBox, ShowsTheEndThatFitsBesideTheCaret) {
    // 100 wide, borders 2 + 2, caret 10: 86 pixels, 8 characters of 10.
    Form form;
    type(form.screen, "abcdefgh");
    EXPECT_EQ(form.box->getDisplay(), "abcdefgh");
    type(form.screen, "ijkl");
    EXPECT_EQ(form.box->getDisplay(), "efghijkl");
    form.box->keyPressed(kBackspace, 8);
    EXPECT_EQ(form.box->getDisplay(), "defghijk");
    // Characters the font cannot draw are kept and counted but take no room.
    type(form.screen, "\t\t");
    EXPECT_EQ(form.box->getInput().size(), 13u);
    EXPECT_EQ(form.box->getDisplay(), "defghijk\t\t");

    Form narrow(InputBox::NO_MAX, 12);  // no room beside the borders and the caret
    type(narrow.screen, "abc");
    EXPECT_EQ(narrow.box->getDisplay(), "");
}

// Typing measures only the shown end; it must show what measuring the whole text shows.
TEST(InputBox, TypingShowsWhatSettingTheWholeTextShows) {
    Form form(InputBox::NO_MAX, 137);
    Form fresh(InputBox::NO_MAX, 137);
    std::string script = "The quick\tbrown fox jumps over the lazy dog~~~~";
    for (size_t i = 0; i < script.size(); ++i) {
        form.screen.handleKeyPress(30, script[i]);
        if (i % 7 == 6) form.box->keyPressed(kBackspace, 8), form.box->keyReleased(kBackspace, 8);
        fresh.box->setInput(form.box->getInput());
        ASSERT_EQ(form.box->getDisplay(), fresh.box->getDisplay()) << i;
    }
}

TEST(InputBox, AWiderBoxShowsMoreOfTheTextAtTheNextKey) {
    Form form;
    type(form.screen, "abcdefghijkl");
    EXPECT_EQ(form.box->getDisplay(), "efghijkl");
    form.box->setWidth(200);
    type(form.screen, "m");
    EXPECT_EQ(form.box->getDisplay(), "abcdefghijklm");
}

TEST(InputBox, SizesToItsMaximumOfCapitalMs) {
    Form form(6);
    form.box->sizeToMaxChars();
    EXPECT_EQ(form.box->getWidth(), 6 * 10 + 4);
    EXPECT_EQ(form.box->getHeight(), 24);
    Form unlimited;
    unlimited.box->sizeToMaxChars();
    EXPECT_EQ(unlimited.box->getWidth(), 100);
}

TEST(InputBox, CaretBlinksEvery250MillisecondsAndFollowsAClockSetBack) {
    ManualClock clock(10'000);
    Form form;
    struct Frame {
        int64_t at;
        bool showing;
    } frames[] = {{10'000, true}, {10'200, true}, {10'251, false}, {10'400, false}, {10'502, true}};
    for (const Frame& f : frames) {
        clock.set(f.at);
        form.box->render(form.screen);
        EXPECT_EQ(form.box->isCursorShowing(), f.showing) << f.at;
    }
    clock.set(4'000);  // set back by a popup: the timer follows and the caret keeps blinking
    form.box->render(form.screen);
    clock.set(4'251);
    form.box->render(form.screen);
    EXPECT_FALSE(form.box->isCursorShowing());
}

}  // namespace
}  // namespace uitest
