/*
 * Exercises the base widget's defaults and geometry, button clicks, the line tokenizer, and label
 * wrapping, sizing and mouse handling. Widgets are driven either directly or through a
 * PlainScreen, with the mouse location set before each press and release. Geometry is checked
 * through a spy that records each setBounds call, and clicks through a listener that logs the IDs
 * it is given. Label cases use a block font whose characters are all 10 pixels wide at size 20, so
 * every expected line can be counted in characters.
 */
#include <gtest/gtest.h>

#include "support/UiTestSupport.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "util/Errors.h"
#include "util/LineTokenizer.h"

namespace uitest {
namespace {

using quorvel::ui::Rectangle;
using quorvel::ui::widgets::Button;
using quorvel::ui::widgets::ButtonListener;
using quorvel::ui::widgets::Label;
using quorvel::ui::widgets::LabelListener;
using quorvel::util::LineTokenizer;
using Lines = std::vector<std::string>;

// Records every setBounds call, to show that each geometry setter goes through it.
class BoundsSpy : public Widget {
public:
    std::vector<Rectangle> calls;
    void render(AbstractScreen&) override {}
    // Declaring setBounds here hides the base class's other setBounds overloads; the
    // using-declaration below brings them back into scope.
    void setBounds(int x, int y, int w, int h) override {
        calls.emplace_back(x, y, w, h);
        Widget::setBounds(x, y, w, h);
    }
    using Widget::setBounds;
};

TEST(Widget, StartsOffScreenAndEveryGeometrySetterGoesThroughSetBounds) {
    BoundsSpy w;
    EXPECT_EQ(w.getID(), Widget::ID_NONE);
    EXPECT_EQ(w.getZOrder(), 1);
    EXPECT_EQ(w.getBounds(), Rectangle(0, 0, 0, 0));
    EXPECT_TRUE(w.getVisible() && w.getEnabled() && w.getCanFocus());
    EXPECT_FALSE(w.hasFocus());
    w.requestFocus();  // on no screen: nothing

    w.setBounds(1, 2, 30, 40);
    w.setX(5);
    w.setY(6);
    w.setWidth(7);
    w.setHeight(8);
    w.setSize(9, 10);
    w.setLocation(11, 12);
    // Each setter changes only its own fields and passes the rest through unchanged, e.g.
    // setWidth(7) after setY(6) records {5, 6, 7, 40}.
    std::vector<Rectangle> expected = {{1, 2, 30, 40}, {5, 2, 30, 40}, {5, 6, 30, 40}, {5, 6, 7, 40},
                                       {5, 6, 7, 8},   {5, 6, 9, 10},  {11, 12, 9, 10}};
    EXPECT_EQ(w.calls, expected);
    BoundsSpy other;
    other.setZOrder(4);
    // The result is the difference of z-orders, 1 - 4 = -3, and 0 against a null widget.
    EXPECT_EQ(w.compareTo(&other), -3);
    EXPECT_EQ(w.compareTo(nullptr), 0);
}

struct ClickLog : ButtonListener, LabelListener {
    std::vector<int> ids;
    void buttonPressed(int id) override { ids.push_back(id); }
    void labelClicked(int id) override { ids.push_back(id); }
};

TEST(Button, SizedByTheLargerPictureAndNeverFocusable) {
    addPicture("wt_up", 80, 40);
    addPicture("wt_down", 84, 38);
    Button b("wt_up", "wt_down");
    // Each dimension takes the larger of the two pictures: the width 84 comes from the down
    // picture and the height 40 from the up picture.
    EXPECT_EQ(b.getWidth(), 84);
    EXPECT_EQ(b.getHeight(), 40);
    EXPECT_FALSE(b.getCanFocus());
    // With the up picture missing, the size comes from the down picture alone, so the width stays
    // 84.
    Button missing("wt_no_such_picture", "wt_down");  // draws nothing for the missing state
    EXPECT_EQ(missing.getWidth(), 84);
}

TEST(Button, ClickCountsOnlyWhenPressedAndReleasedInside) {
    addPicture("wt_up", 80, 40);
    struct Case {
        const char* what;
        bool press;
        int releaseX;
        std::vector<int> clicks;
        bool consumed;
    } cases[] = {
        {"inside, inside", true, 60, {3, 3}, true},
        {"inside, outside", true, 300, {}, true},
        {"release without press", false, 60, {}, false},
        {"release on the right edge", true, 50 + 80, {3, 3}, true},
    };
    // The three probes placed first take IDs 0 to 2, so the button gets ID 3. The last case
    // releases at x = 50 + 80 = 130, the button's right edge, which still counts as inside.
    for (const Case& c : cases) {
        std::vector<std::string> noise;
        PlainScreen screen;
        for (int i = 0; i < 3; ++i) screen.addWidget(std::make_unique<Probe>(noise, "x", 0, 0), 500, 500);
        auto button = std::make_unique<Button>("wt_up", "wt_up");
        Button* b = button.get();
        ClickLog clicks, second;
        b->addListener(&clicks);
        b->addListener(&second);
        // A listener added twice is notified twice, giving {3, 3}, while the removed one hears
        // nothing.
        b->addListener(&clicks);
        b->removerListener(&second);
        screen.addWidget(std::move(button), 50, 50);
        if (c.press) {
            screen.updateMouseLocation(60, 60);
            EXPECT_TRUE(screen.handleMousePress()) << c.what;
            EXPECT_TRUE(b->isPressed());
        }
        screen.updateMouseLocation(c.releaseX, 60);
        // mouseRelease is called on the button itself, so after a press even a release away from
        // it is consumed; a release with no press is not.
        EXPECT_EQ(b->mouseRelease(c.releaseX, 60), c.consumed) << c.what;
        EXPECT_EQ(clicks.ids, c.clicks) << c.what;
        EXPECT_TRUE(second.ids.empty());
        EXPECT_FALSE(b->isPressed()) << c.what;
    }
}

TEST(LineTokenizer, CutsAtDelimitersKeepingTheChosenOnes) {
    struct Case {
        std::string text;
        std::vector<char> kept;
        Lines tokens;
    } cases[] = {
        {"a,,b", {}, {"a", "", "b"}}, {"a,", {}, {"a"}}, {",a", {}, {"", "a"}},
        {"a,b", {','}, {"a,", "b"}},  {"", {}, {}},
    };
    // A trailing delimiter ends the text without adding an empty token, while a leading or doubled
    // one yields an empty token. A kept delimiter stays on the end of the token it closes.
    for (const Case& c : cases) {
        LineTokenizer t(c.text, ',');
        t.setAppendTokens(c.kept);
        Lines got;
        while (t.hasNext()) got.push_back(t.next());
        EXPECT_EQ(got, c.tokens) << c.text;
        // Once the tokens run out, next returns an empty string instead of throwing.
        EXPECT_EQ(t.next(), "");
    }
    // The second argument is a set of delimiter characters. getLastToken reports the delimiter
    // that ended the last token, and 0 before any.
    LineTokenizer t("ab;cd", ",;");
    EXPECT_EQ(t.getLastToken(), 0);
    t.next();
    EXPECT_EQ(t.getLastToken(), ';');
    t.next();  // reaches the end: the last delimiter stays
    EXPECT_EQ(t.getLastToken(), ';');
    EXPECT_THROW(t.remove(), quorvel::IllegalStateError);
}

// The block font measures 10 pixels per character at size 20.
TEST(Label, WrapsGreedilyBetweenWordsAtItsWidth) {
    auto font = blockFont(20, 10);
    struct Case {
        const char* what;
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"greedy", "one two three", 100, {"one two", "three"}},
        {"empty paragraph", "a\n\nb", 100, {"a", "", "b"}},
        {"trailing line feed adds nothing", "a\n", 100, {"a"}},
        {"too wide a first word", "abcdefghijkl mn", 100, {"", "abcdefghijkl", "mn"}},
        {"break after a backslash", "path\\to", 50, {"path\\", "to"}},
        {"backslash kept when it fits", "path\\to", 100, {"path\\to"}},
        {"break after a slash", "a/b", 20, {"a/", "b"}},
        {"slash kept when it fits", "a/b", 30, {"a/b"}},
        {"a path fills its lines greedily",
         "/home/player/games/quorvel/highscores.dat: Permission denied",
         200,
         {"/home/player/games/", "quorvel/", "highscores.dat:", "Permission denied"}},
        {"a name wider than the label stands alone", "/a/verylongname/b", 80, {"/a/", "verylongname/", "b"}},
        {"two spaces become three", "a  b", 100, {"a   b"}},
        {"a leading space becomes two", " a", 100, {"  a"}},
        {"a trailing space is dropped", "a ", 100, {"a"}},
        {"exactly full", "abcde fghij", 110, {"abcde fghij"}},
        {"empty text has no lines", "", 100, {}},
    };
    // In "exactly full", 11 characters take 110 pixels in a 110-wide label and stay on one line,
    // so a line that fits exactly is kept. A first word wider than the label leaves an empty line
    // before it. The long path breaks after slashes: "/home/player/games/" is 190 pixels and fits
    // in 200.
    for (const Case& c : cases) {
        Label label(font.get(), 20, std::string(c.text), c.width, 100);
        ASSERT_TRUE(label.getLines()) << c.what;
        EXPECT_EQ(*label.getLines(), c.lines) << c.what;
    }
    // Wrapping leaves the shared font's scale as it found it.
    EXPECT_EQ(font->getScale(), 1.0f);
}

TEST(Label, RewrapsWhenTextSizeOrBoundsChangeAndMeasuresAtTheMinimumSize) {
    auto font = blockFont(20, 10);
    // At width 100, "one two three" (130 pixels) wraps; widening to 200 rewraps at once.
    Label label(font.get(), 20, std::string("one two three"), 100, 100);
    label.setWidth(200);
    EXPECT_EQ(*label.getLines(), Lines{"one two three"});
    label.setFontSize(40);  // 20 pixels a character
    // At 20 pixels a character, the whole text needs 260 pixels, over 200, while "one two" needs
    // 140.
    EXPECT_EQ(*label.getLines(), (Lines{"one two", "three"}));
    label.setMaxFontSize(80);  // the maximum plays no part
    label.setMinFontSize(10);  // takes effect at the next wrap
    EXPECT_EQ(*label.getLines(), (Lines{"one two", "three"}));
    // recalcText measures at the minimum size 10, which is 5 pixels a character, so all 13
    // characters take 65 pixels and fit on one line.
    label.recalcText();
    EXPECT_EQ(*label.getLines(), Lines{"one two three"});
    label.setBorderWidth(40);  // 200 - 80 leaves 120 = 24 characters at size 10
    label.setText(std::string("abcdefghijklmnopqrstuvwxy"));
    // 25 characters need 125 pixels against 120, so the single word is too wide and follows an
    // empty first line.
    EXPECT_EQ(*label.getLines(), (Lines{"", "abcdefghijklmnopqrstuvwxy"}));
    label.setText(std::nullopt);
    // With no text the label has no line list at all, not an empty one.
    EXPECT_FALSE(label.getLines());
}

TEST(Label, SizesItselfToItsText) {
    auto font = blockFont(20, 10);
    Label sized(font.get(), 20, "Total Score:");
    // Without a given width, the label takes its text's width, 12 characters at 10 pixels, and
    // takes the font size as its height.
    EXPECT_EQ(sized.getWidth(), 120);
    EXPECT_EQ(sized.getHeight(), 20);
    EXPECT_EQ(*sized.getLines(), Lines{"Total Score:"});
    font->setScale(0.5f);
    // This constructor takes its size from the font's scale when it is built: 0.5 of 20 is 10, so
    // "abcd" is 4 x 5 = 20 pixels wide, and resetting the scale afterwards leaves that size alone.
    Label current(font.get(), "abcd");  // the font's current scale gives size 10
    font->resetScale();
    EXPECT_EQ(current.getMinFontSize(), 10);
    EXPECT_EQ(current.getWidth(), 20);
    EXPECT_FALSE(current.getCanFocus());
}

TEST(Label, ConsumesPressesNeverReleasesAndReportsClicksWhileEnabled) {
    auto font = blockFont();
    PlainScreen screen;
    auto owned = std::make_unique<Label>(font.get(), 20, std::string("hi"), 50, 20);
    Label* label = owned.get();
    ClickLog clicks;
    label->addListener(&clicks);
    int id = screen.addWidget(std::move(owned), 10, 10);

    screen.updateMouseLocation(20, 20);
    EXPECT_TRUE(screen.handleMousePress());
    // The press is consumed but the release is not, yet the release still reports the click with
    // the label's screen ID.
    EXPECT_FALSE(screen.handleMouseRelease());
    EXPECT_EQ(clicks.ids, std::vector<int>{id});
    EXPECT_EQ(screen.getFocusedID(), -1);  // asked for focus, refused: labels cannot take it

    EXPECT_TRUE(screen.handleMousePress());
    screen.updateMouseLocation(100, 100);
    // The press prepares a click, but because the mouse has moved outside before the release, no
    // listener hears it.
    EXPECT_FALSE(screen.handleMouseRelease());  // released outside: no click
    EXPECT_EQ(clicks.ids.size(), 1u);

    label->setEnabled(false);
    screen.updateMouseLocation(20, 20);
    // A disabled label consumes no press, whether it comes through the screen or directly, and
    // reports no click on release.
    EXPECT_FALSE(screen.handleMousePress());
    EXPECT_FALSE(label->mousePress(20, 20));
    label->mouseRelease(20, 20);
    EXPECT_EQ(clicks.ids.size(), 1u);
}

}  // namespace
}  // namespace uitest
