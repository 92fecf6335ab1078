#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "support/UiTestSupport.h"

namespace uitest {
namespace {

using Log = std::vector<std::string>;

// A screen of probes; probe(i) is the widget added i-th.
struct Board {
    Log log;
    PlainScreen screen;
    std::vector<Probe*> probes;

    Probe* add(const std::string& name, int x = 0, int y = 0, int w = 10, int h = 10, bool canFocus = true) {
        auto p = std::make_unique<Probe>(log, name, w, h);
        p->setCanFocus(canFocus);
        Probe* raw = p.get();
        screen.addWidget(std::move(p), x, y);
        probes.push_back(raw);
        return raw;
    }
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }
};

TEST(ScreenWidgets, IdsFillGapsAndRemovedWidgetsComeBackWhole) {
    Board b;
    b.add("a", 0, 0, 10, 10, false);
    b.add("b", 0, 0, 10, 10, false);
    b.add("c", 0, 0, 10, 10, false);
    EXPECT_EQ(b.probes[0]->getID(), 0);
    EXPECT_EQ(b.probes[2]->getID(), 2);
    EXPECT_EQ(b.probes[1]->getParent(), &b.screen);

    std::unique_ptr<Widget> taken = b.screen.removeWidget(1);
    ASSERT_EQ(taken.get(), b.probes[1]);
    EXPECT_EQ(taken->getID(), Widget::ID_NONE);
    EXPECT_EQ(taken->getParent(), nullptr);
    EXPECT_EQ(b.screen.getWidget(1), nullptr);
    EXPECT_EQ(b.screen.removeWidget(1), nullptr);  // unknown id: nothing
    EXPECT_EQ(b.screen.nextAvailableWidgetKey(), 1);

    b.add("d");
    EXPECT_EQ(b.probes[3]->getID(), 1);
    // The removed widget goes back on, at a new place, with the next free id.
    EXPECT_EQ(b.screen.addWidget(std::move(taken), 40, 50), 3);
    EXPECT_EQ(b.probes[1]->getX(), 40);
    EXPECT_EQ(b.probes[1]->getY(), 50);
    EXPECT_EQ(b.probes[1]->getParent(), &b.screen);
    Log expected = {"a:added", "b:added", "c:added", "b:removed", "d:gotFocus", "d:added", "b:added"};
    EXPECT_EQ(b.take(), expected);
}

TEST(ScreenWidgets, FirstFocusableEnabledWidgetGetsFocusBeforeItsAdded) {
    Board b;
    b.add("label", 0, 0, 10, 10, false);
    auto disabled = std::make_unique<Probe>(b.log, "disabled");
    disabled->setEnabled(false);
    b.screen.addWidget(std::move(disabled), 0, 0);
    b.add("first");
    b.add("second");
    EXPECT_EQ(b.screen.getFocusedID(), 2);
    Log expected = {"label:added", "disabled:added", "first:gotFocus", "first:added", "second:added"};
    EXPECT_EQ(b.take(), expected);
}

// Ten widgets, of which only the ids 2, 5 and 9 can take focus; made focusable after they were
// added, so nothing has focus yet.
struct GappedBoard : Board {
    GappedBoard() {
        for (int i = 0; i < 10; ++i) add("w" + std::to_string(i), 0, 0, 10, 10, false);
        for (int i : {2, 5, 9}) probes[size_t(i)]->setCanFocus(true);
    }
};

TEST(ScreenFocus, TabOrderOverIdsWithGaps) {
    struct Case {
        const char* what;
        int focus;  // -1: none
        bool disableFive;
        bool shift;
        int expected;
    } cases[] = {
        {"TAB moves on", 2, false, false, 5},
        {"TAB wraps from the last", 9, false, false, 2},
        {"Shift+TAB wraps from the first", 2, false, true, 9},
        {"Shift+TAB moves back", 9, false, true, 5},
        {"TAB without focus takes the first", -1, false, false, 2},
        {"Shift+TAB without focus takes the last", -1, false, true, 9},
        {"TAB from a disabled focused widget starts over", 5, true, false, 2},
        {"Shift+TAB from a disabled focused widget takes the last", 5, true, true, 9},
    };
    for (const Case& c : cases) {
        GappedBoard b;
        if (c.disableFive) b.probes[5]->setEnabled(false);
        // Focus may rest on a disabled widget: only TAB and automatic focus ask for enabled ones.
        b.screen.focusOn(c.focus);
        if (c.shift) b.screen.handleKeyPress(AbstractScreen::KEY_LSHIFT, 0);
        EXPECT_TRUE(b.screen.handleKeyPress(AbstractScreen::KEY_TAB, '\t')) << c.what;
        EXPECT_EQ(b.screen.getFocusedID(), c.expected) << c.what;
    }
}

TEST(ScreenFocus, ShiftTracksBothShiftKeysAndTabIsNeverPassedOn) {
    GappedBoard b;
    b.screen.focusOn(5);
    b.take();
    b.screen.handleKeyPress(AbstractScreen::KEY_RSHIFT, 0);
    b.screen.handleKeyPress(AbstractScreen::KEY_TAB, '\t');
    EXPECT_EQ(b.screen.getFocusedID(), 2);
    b.screen.handleKeyRelease(AbstractScreen::KEY_RSHIFT, 0);
    b.screen.handleKeyPress(AbstractScreen::KEY_TAB, '\t');
    EXPECT_EQ(b.screen.getFocusedID(), 5);
    // The Shift press and release reach the focused widget; TAB itself does not.
    Log expected = {"w5:key 54", "w5:lostFocus", "w2:gotFocus", "w2:keyUp 54", "w2:lostFocus", "w5:gotFocus"};
    EXPECT_EQ(b.take(), expected);
}

TEST(ScreenFocus, TabWithNothingFocusableIsConsumedAndChangesNothing) {
    Board b;
    b.add("label", 0, 0, 10, 10, false);
    b.take();
    EXPECT_TRUE(b.screen.handleKeyPress(AbstractScreen::KEY_TAB, '\t'));
    EXPECT_EQ(b.screen.getFocusedID(), -1);
    EXPECT_TRUE(b.screen.getFocusableIDs().empty());
    EXPECT_TRUE(b.take().empty());
}

TEST(ScreenFocus, FocusOnRefusesWhatCannotTakeItAndIgnoresTheFocusedOne) {
    GappedBoard b;
    b.screen.focusOn(2);
    PlainScreen other;
    auto stranger = std::make_unique<Probe>(b.log, "stranger");
    Probe* strangerRaw = stranger.get();
    other.addWidget(std::move(stranger), 0, 0);
    b.take();
    b.screen.focusOn(2);            // already focused: no lostFocus, no gotFocus
    b.screen.focusOn(3);            // cannot take focus
    b.screen.focusOn(42);           // no such id
    b.screen.focusOn(nullptr);      // no widget
    b.screen.focusOn(strangerRaw);  // on another screen
    EXPECT_EQ(b.screen.getFocusedID(), 2);
    EXPECT_TRUE(b.take().empty());
    EXPECT_TRUE(b.probes[2]->hasFocus());
    EXPECT_FALSE(b.probes[5]->hasFocus());
}

// Removing the focused widget tells it so and leaves the screen without focus, so a widget that
// later reuses the id does not find itself focused without a gotFocus.
TEST(ScreenFocus, RemovingTheFocusedWidgetDropsTheFocus) {
    GappedBoard b;
    b.screen.focusOn(2);
    b.take();
    auto taken = b.screen.removeWidget(2);
    EXPECT_EQ(b.screen.getFocusedID(), -1);
    EXPECT_EQ(b.screen.getFocusedWidget(), nullptr);
    Log expected = {"w2:lostFocus", "w2:removed"};
    EXPECT_EQ(b.take(), expected);

    b.add("reuser", 0, 0, 10, 10, false);
    EXPECT_EQ(b.probes.back()->getID(), 2);
    EXPECT_FALSE(b.probes.back()->hasFocus());
    EXPECT_FALSE(b.screen.handleKeyPress(30, 'a'));
}

// Hands the focus to another widget the first time it loses it, as a drop-down list gives it back
// to its box when it closes.
class HandsFocusOn : public Probe {
public:
    HandsFocusOn(Log& log, AbstractScreen& screen, int to) : Probe(log, "a"), mScreen(screen), mTo(to) {}
    void lostFocus() override {
        Probe::lostFocus();
        if (std::exchange(mHandOver, false)) mScreen.focusOn(mTo);
    }

private:
    AbstractScreen& mScreen;
    int mTo;
    bool mHandOver = true;
};

// When the focus is dropped (the focused widget removed, or disabled with nobody enabled to take
// the focus), a widget that hands the focus on as it loses it is heard: the screen reports the
// widget that got the focus, and the first widget loses it once.
TEST(ScreenFocus, AFocusHandedOnWhileItIsDroppedStays) {
    for (bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed" : "disabled");
        Board b;
        Probe* other = b.add("b");
        other->setEnabled(false);  // focusOn takes it; the TAB order does not
        auto handing = std::make_unique<HandsFocusOn>(b.log, b.screen, other->getID());
        Widget* a = handing.get();
        b.screen.addWidget(std::move(handing), 0, 0);
        b.take();
        ASSERT_TRUE(a->hasFocus());
        if (removed)
            b.screen.removeWidget(a->getID());
        else
            a->setEnabled(false);
        EXPECT_EQ(b.screen.getFocusedID(), other->getID());
        EXPECT_TRUE(other->hasFocus());
        Log expected = {"a:lostFocus", "b:gotFocus"};
        if (removed) expected.push_back("a:removed");
        EXPECT_EQ(b.take(), expected);
    }
}

TEST(ScreenFocus, DisablingTheFocusedWidgetMovesFocusOnOrDropsIt) {
    GappedBoard b;
    b.screen.focusOn(9);
    b.take();
    b.probes[9]->setEnabled(false);
    EXPECT_EQ(b.screen.getFocusedID(), 2);
    b.probes[2]->setEnabled(false);
    EXPECT_EQ(b.screen.getFocusedID(), 5);
    b.probes[5]->setEnabled(false);  // nobody left to take it
    EXPECT_EQ(b.screen.getFocusedID(), -1);
    b.probes[5]->setEnabled(true);  // enabling does not take focus
    EXPECT_EQ(b.screen.getFocusedID(), -1);
    Log expected = {"w9:lostFocus", "w2:gotFocus", "w2:lostFocus", "w5:gotFocus", "w5:lostFocus"};
    EXPECT_EQ(b.take(), expected);
}

TEST(ScreenKeys, OnlyTheFocusedWidgetHearsKeys) {
    GappedBoard b;
    b.screen.focusOn(2);
    b.take();
    b.probes[2]->keyResult = false;
    EXPECT_FALSE(b.screen.handleKeyPress(30, 'a'));
    b.probes[2]->keyResult = true;
    EXPECT_TRUE(b.screen.handleKeyPress(30, 'a'));
    EXPECT_TRUE(b.screen.handleKeyRelease(30, 'a'));
    EXPECT_TRUE(b.screen.handleControllerPress());
    Log expected = {"w2:key 30", "w2:key 30", "w2:keyUp 30", "w2:controller"};
    EXPECT_EQ(b.take(), expected);

    b.screen.removeWidget(2);
    b.take();
    EXPECT_FALSE(b.screen.handleKeyPress(30, 'a'));
    EXPECT_FALSE(b.screen.handleKeyRelease(30, 'a'));
    EXPECT_FALSE(b.screen.handleControllerPress());
    EXPECT_TRUE(b.take().empty());
}

TEST(ScreenZOrder, MoveToFrontRaisesAboveEveryOther) {
    struct Case {
        std::vector<int> orders;  // the first is raised
        int expected;
    } cases[] = {
        {{1, 1, 3, 2}, 4},
        {{5, 1, 3}, 5},  // already highest by at least one: unchanged
        {{3, 3}, 4},
        {{1}, 1},  // alone
    };
    for (const Case& c : cases) {
        Board b;
        for (int z : c.orders) b.add("w")->setZOrder(z);
        b.screen.moveToFront(b.probes[0]->getID());
        EXPECT_EQ(b.probes[0]->getZOrder(), c.expected);
    }
    Board b;
    b.add("w");
    b.screen.moveToFront(7);  // unknown id
    b.screen.moveToFront(nullptr);
    EXPECT_EQ(b.probes[0]->getZOrder(), 1);
}

TEST(ScreenMouse, PressGoesToTheHighestWidgetUnderThePointFirst) {
    struct Case {
        const char* what;
        int x, y;
        bool topTakes, midTakes, lowTakes, midEnabled, topVisible;
        Log expected;
        bool result;
    } cases[] = {
        {"highest takes it", 12, 12, true, true, true, true, true, {"top:press 12,12"}, true},
        {"declined goes down", 12, 12, false, true, true, true, true, {"top:press 12,12", "mid:press 12,12"}, true},
        {"each asked in turn",
         12,
         12,
         false,
         false,
         false,
         true,
         true,
         {"top:press 12,12", "mid:press 12,12", "low:press 12,12"},
         false},
        {"disabled is skipped", 12, 12, false, true, true, false, true, {"top:press 12,12", "low:press 12,12"}, true},
        {"hidden still takes it", 12, 12, true, true, true, true, false, {"top:press 12,12"}, true},
        {"right and bottom edges are inside", 15, 15, true, true, true, true, true, {"top:press 15,15"}, true},
        {"only those under the point", 2, 2, true, true, true, true, true, {"low:press 2,2"}, true},
        {"outside everything", 21, 21, true, true, true, true, true, {}, false},
    };
    for (const Case& c : cases) {
        Board b;
        Probe* low = b.add("low", 0, 0, 20, 20);
        Probe* top = b.add("top", 5, 5, 10, 10);
        Probe* mid = b.add("mid", 10, 10, 10, 10);
        top->setZOrder(3);
        mid->setZOrder(2);
        low->pressResult = c.lowTakes;
        top->pressResult = c.topTakes;
        mid->pressResult = c.midTakes;
        mid->setEnabled(c.midEnabled);
        top->setVisible(c.topVisible);
        b.screen.updateMouseLocation(c.x, c.y);
        b.take();
        EXPECT_EQ(b.screen.handleMousePress(), c.result) << c.what;
        EXPECT_EQ(b.take(), c.expected) << c.what;
    }
}

TEST(ScreenMouse, EqualZOrderAsksTheHigherIdFirst) {
    Board b;
    b.add("a", 0, 0, 10, 10)->pressResult = false;
    b.add("b", 0, 0, 10, 10)->pressResult = false;
    b.screen.updateMouseLocation(5, 5);
    b.take();
    EXPECT_FALSE(b.screen.handleMousePress());
    Log expected = {"b:press 5,5", "a:press 5,5"};
    EXPECT_EQ(b.take(), expected);
}

TEST(ScreenMouse, ReleaseReachesEveryEnabledWidgetWhereverItIs) {
    Board b;
    Probe* near = b.add("near", 0, 0, 10, 10);
    Probe* far = b.add("far", 100, 100, 10, 10);
    b.add("off", 0, 0, 10, 10)->setEnabled(false);
    b.screen.updateMouseLocation(300, 300);
    b.take();
    EXPECT_FALSE(b.screen.handleMouseRelease());
    Log expected = {"near:release 300,300", "far:release 300,300"};
    EXPECT_EQ(b.take(), expected);
    // One consumer makes the result true, and still everyone hears it.
    near->releaseResult = true;
    far->releaseResult = false;
    EXPECT_TRUE(b.screen.handleMouseRelease());
    EXPECT_EQ(b.take(), expected);
}

TEST(ScreenMouse, EnterExitAndMoveInScreenCoordinates) {
    Board b;
    b.screen.setBounds(100, 50, 400, 300);  // as a popup would be
    b.add("box", 10, 10, 20, 20);
    b.add("off", 10, 10, 20, 20)->setEnabled(false);
    b.take();
    struct Step {
        int x, y;
        Log expected;
    } steps[] = {
        {100, 50, {"box:moved 0,0"}},
        {130, 80, {"box:enter 30,30", "box:moved 30,30"}},  // bottom-right corner is inside
        {130, 80, {}},                                      // same place: nothing
        {110, 60, {"box:moved 10,10"}},                     // top-left corner: still inside
        {109, 60, {"box:exit 9,10", "box:moved 9,10"}},
    };
    for (const Step& s : steps) {
        b.screen.updateMouseLocation(s.x, s.y);
        EXPECT_EQ(b.take(), s.expected) << s.x << "," << s.y;
    }
    EXPECT_EQ(b.screen.getMouseX(), 109);
    // The press point is in screen coordinates too.
    b.screen.updateMouseLocation(115, 65);
    b.take();
    b.screen.handleMousePress();
    Log expected = {"box:press 15,15"};
    EXPECT_EQ(b.take(), expected);
}

// A widget that takes another one off the screen while the screen routes to it.
class Remover : public Probe {
public:
    Remover(Log& log, AbstractScreen& screen, int victim, std::unique_ptr<Widget>& keep)
        : Probe(log, "remover"), mScreen(screen), mVictim(victim), mKeep(keep) {}
    bool mouseRelease(int x, int y) override {
        Probe::mouseRelease(x, y);
        mKeep = mScreen.removeWidget(mVictim);
        return true;
    }

private:
    AbstractScreen& mScreen;
    int mVictim;
    std::unique_ptr<Widget>& mKeep;
};

TEST(ScreenMouse, AWidgetRemovedDuringRoutingHearsNoMore) {
    Board b;
    std::unique_ptr<Widget> kept;
    b.screen.addWidget(std::make_unique<Remover>(b.log, b.screen, 1, kept), 0, 0);
    b.add("victim");
    b.add("after");
    b.take();
    EXPECT_TRUE(b.screen.handleMouseRelease());
    Log expected = {"remover:release 0,0", "victim:removed", "after:release 0,0"};
    EXPECT_EQ(b.take(), expected);
    EXPECT_TRUE(kept);
}

TEST(ScreenDraw, WithoutAWindowNothingIsDrawn) {
    Board b;
    b.add("w");
    b.take();
    b.screen.render();
    EXPECT_TRUE(b.take().empty());
}

}  // namespace
}  // namespace uitest
