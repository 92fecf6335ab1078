/*
 * Tests the game screen, which takes the input its widgets leave unconsumed and turns it into
 * status codes (quit or continue). It also covers its optional quit button, score label and bottom
 * message, the popups laid out from their background picture and button code, the popup with a
 * text box, and the quit confirmation popup. Every screen and popup is built with no window and a
 * block font, and it sizes its buttons and backgrounds from pictures registered at the test sizes
 * below. Key and mouse input reaches the focused or hit widget first, and the screen or popup only
 * acts on what that widget declines. Popups answer through their action taken and leave the status
 * alone.
 */
#include <gtest/gtest.h>

#include "support/UiTestSupport.h"
#include "ui/Popup.h"
#include "ui/PopupInput.h"
#include "ui/QuitConfirmPopup.h"
#include "ui/Screen.h"

namespace uitest {
namespace {

using quorvel::ui::Popup;
using quorvel::ui::PopupInput;
using quorvel::ui::QuitConfirmPopup;
using quorvel::ui::Rectangle;
using quorvel::ui::Screen;
using quorvel::ui::widgets::Label;
using Lines = std::vector<std::string>;

constexpr int kEscape = AbstractScreen::KEY_ESCAPE;
constexpr int kReturn = AbstractScreen::KEY_RETURN;
constexpr int kTab = AbstractScreen::KEY_TAB;

// The pictures of the generic bundle at test sizes: buttons 80 x 40, popups 500 x 300.
void addGenericPictures() {
    addPicture("quit_off", 162, 48);
    addPicture("quit_on", 162, 48);
    addPicture("ok_off", 80, 40);
    addPicture("ok_on", 80, 40);
    addPicture("cancel_off", 80, 40);
    addPicture("cancel_on", 80, 40);
    // Popups take their size from these pictures, so the generic popup is 500 x 300 and the quit
    // confirmation 400 x 200 in the centring checks below.
    addPicture("popup_generic", 500, 300);
    addPicture("popup_quit", 400, 200);
}

// The font is declared before the screen, so it already exists when the screen is built with
// font.get(); members are initialised in declaration order.
struct Page {
    std::vector<std::string> log;
    std::unique_ptr<Font> font = blockFont();
    Screen screen{nullptr, font.get()};
    Page() { addGenericPictures(); }
};

TEST(Screen, UnconsumedKeysBecomeStatusCodes) {
    struct Case {
        const char* what;
        bool anyKey;
        bool focusedTakes;  // a focused widget that consumes every key
        int key;
        int status;
        bool result;
    } cases[] = {
        {"Escape quits even without continue on any key", false, false, kEscape, Screen::STATUS_QUIT, true},
        {"a key continues", true, false, 30, Screen::STATUS_CONTINUE, true},
        {"a key without continue on any key", false, false, 30, Screen::STATUS_NONE, false},
        {"TAB never changes the status", true, false, kTab, Screen::STATUS_NONE, true},
        {"a consumed key changes nothing", true, true, 30, Screen::STATUS_NONE, true},
        {"a consumed Escape changes nothing", true, true, kEscape, Screen::STATUS_NONE, true},
        {"an Escape the widget declines quits", true, false, kEscape, Screen::STATUS_QUIT, true},
    };
    for (const Case& c : cases) {
        Page p;
        // The only widget, so it takes focus when added, and its keyResult decides whether the key
        // is consumed before the screen sees it.
        auto probe = std::make_unique<Probe>(p.log, "field");
        probe->keyResult = c.focusedTakes;
        p.screen.addWidget(std::move(probe), 0, 0);
        p.screen.setContinueOnAnyKey(c.anyKey);
        // TAB is consumed by the screen for focus movement and never becomes a status. Escape
        // quits whether or not continue-on-any-key is set, and any other key gives CONTINUE only
        // when that setting is on.
        EXPECT_EQ(p.screen.handleKeyPress(c.key, 'x'), c.result) << c.what;
        EXPECT_EQ(p.screen.getStatus(), c.status) << c.what;
    }
}

TEST(Screen, ClicksAndControllerPressesContinueUnlessSomethingTookThem) {
    Page p;
    p.screen.updateMouseLocation(100, 100);
    // With no widgets and continue on click on by default, the release is unconsumed, so the
    // screen takes it, sets CONTINUE and returns true.
    EXPECT_TRUE(p.screen.handleMouseRelease());
    EXPECT_EQ(p.screen.getStatus(), Screen::STATUS_CONTINUE);
    p.screen.resetStatus();
    p.screen.setContinueOnMouseClick(false);
    EXPECT_FALSE(p.screen.handleMouseRelease());
    EXPECT_EQ(p.screen.getStatus(), Screen::STATUS_NONE);

    EXPECT_TRUE(p.screen.handleControllerPress());
    EXPECT_EQ(p.screen.getStatus(), Screen::STATUS_CONTINUE);
    p.screen.resetStatus();
    p.screen.setContinueOnControllerPress(false);
    EXPECT_FALSE(p.screen.handleControllerPress());
    auto probe = std::make_unique<Probe>(p.log, "pad");
    p.screen.addWidget(std::move(probe), 0, 0);  // focused, takes controller presses
    p.screen.setContinueOnControllerPress(true);
    // The focused probe consumes the controller press, so the status stays NONE even with continue
    // on controller press switched back on.
    EXPECT_TRUE(p.screen.handleControllerPress());
    EXPECT_EQ(p.screen.getStatus(), Screen::STATUS_NONE);
}

TEST(Screen, AClickOnTheQuitButtonQuitsOnly) {
    Page p;
    p.screen.setHasQuitButton(true);
    auto* quit = p.screen.getQuitButton();
    ASSERT_NE(quit, nullptr);
    // The button's 162 x 48 size comes from the quit_off picture, so its right edge is at 781 and
    // its bottom at 533.
    EXPECT_EQ(quit->getBounds(), Rectangle(619, 485, 162, 48));
    p.screen.updateMouseLocation(700, 500);
    EXPECT_TRUE(p.screen.handleMousePress());
    EXPECT_TRUE(p.screen.handleMouseRelease());
    EXPECT_EQ(p.screen.getStatus(), Screen::STATUS_QUIT);
    // Pressed on the button, released beside it: the release is the button's, nothing happens.
    p.screen.resetStatus();
    p.screen.handleMousePress();
    p.screen.updateMouseLocation(100, 100);
    // The release is reported as consumed because the press began on the button, so it produces
    // neither QUIT nor the CONTINUE that an unconsumed click would give.
    EXPECT_TRUE(p.screen.handleMouseRelease());
    EXPECT_EQ(p.screen.getStatus(), Screen::STATUS_NONE);
}

TEST(Screen, DecorationsComeAndGoIndependently) {
    Page p;
    p.screen.setHasQuitButton(true);
    p.screen.setHasScore(false);  // never shown: removes nothing
    EXPECT_EQ(p.screen.getQuitButton()->getParent(), &p.screen);

    p.screen.setScore(1234);
    p.screen.setHasScore(true);
    Label* score = p.screen.getScoreLabel();
    ASSERT_NE(score, nullptr);
    // The label is disabled, so the mouse routing skips it and it never takes a click away from
    // the screen.
    EXPECT_EQ(score->getBounds(), Rectangle(656, 252, 124, 18));
    EXPECT_EQ(*score->getLines(), Lines{"1234"});
    EXPECT_EQ(score->getHorizontalAlign(), Label::RIGHT);
    EXPECT_FALSE(score->getEnabled());
    // Scans ids 0 to 9 for title labels with the text "Total Score:" and checks that each sits at
    // 656,236, which is 16 pixels above the score label.
    auto titles = [&] {
        int n = 0;
        for (int id = 0; id < 10; ++id)
            if (auto* l = dynamic_cast<Label*>(p.screen.getWidget(id)); l && l->getSourceText() == "Total Score:") {
                EXPECT_EQ(l->getX(), 656);
                EXPECT_EQ(l->getY(), 236);
                ++n;
            }
        return n;
    };
    EXPECT_EQ(titles(), 1);
    p.screen.setHasScore(true);  // shown already: nothing doubles
    EXPECT_EQ(titles(), 1);

    p.screen.setHasScore(false);
    // Hiding detaches the score label and removes its title, while the quit button stays attached
    // to the screen.
    EXPECT_EQ(score->getParent(), nullptr);
    EXPECT_EQ(titles(), 0);
    EXPECT_EQ(p.screen.getQuitButton()->getParent(), &p.screen);
    p.screen.setHasScore(true);  // the same score label comes back
    EXPECT_EQ(p.screen.getScoreLabel(), score);
    EXPECT_EQ(score->getParent(), &p.screen);
    EXPECT_EQ(titles(), 1);

    p.screen.setHasQuitButton(false);
    EXPECT_EQ(p.screen.getQuitButton()->getParent(), nullptr);
    // Hiding a decoration that is already hidden does nothing.
    p.screen.setHasQuitButton(false);
}

TEST(Screen, BottomMessageIsOneLabelReused) {
    Page p;
    // Throbbing is applied to the label, and before any message there is no label to apply it to.
    p.screen.setBottomMessageThrobbing(true);  // no label yet: nothing
    p.screen.setBottomMessage(std::string("Loading"));
    Label* message = p.screen.getBottomMessageLabel();
    ASSERT_NE(message, nullptr);
    p.screen.setBottomMessage(std::string("Click to continue"));
    EXPECT_EQ(p.screen.getBottomMessageLabel(), message);
    EXPECT_EQ(*message->getLines(), Lines{"Click to continue"});
    EXPECT_EQ(message->getBounds(), Rectangle(0, 548, 600, 24));
    EXPECT_EQ(message->getMinFontSize(), 20);
    EXPECT_EQ(message->getMaxFontSize(), 24);
    EXPECT_EQ(message->getVerticalAlign(), Label::CENTER);
    EXPECT_EQ(message->getHorizontalAlign(), Label::CENTER);
    int onScreen = 0;
    // Only one widget among ids 0 to 9 is the message label, which shows that the second
    // setBottomMessage reused the label instead of adding another.
    for (int id = 0; id < 10; ++id) onScreen += p.screen.getWidget(id) == message;
    EXPECT_EQ(onScreen, 1);
    p.screen.setBottomMessageThrobbing(true);
    EXPECT_TRUE(message->getThrobbing());
    // std::nullopt detaches the label and keeps the object, and the background name stays at the
    // generic one.
    p.screen.setBottomMessage(std::nullopt);
    EXPECT_EQ(message->getParent(), nullptr);
    EXPECT_EQ(p.screen.getBGName(), "generic_bg");
}

TEST(Popup, CentredAtItsBackgroundsSizeWithButtonsPlacedByTheirCode) {
    addGenericPictures();
    auto font = blockFont();
    struct Case {
        int code;
        bool ok;
        Rectangle okAt;
        bool cancel;
        Rectangle cancelAt;
        int textWidth;
    } cases[] = {
        {Popup::BUTTONS_OK_CANCEL, true, {423, 21, 80, 40}, true, {423, 124, 80, 40}, 400},
        {Popup::BUTTONS_OK_ONLY, true, {423, 124, 80, 40}, false, {}, 400},
        {Popup::BUTTONS_CANCEL_ONLY, false, {}, true, {423, 124, 80, 40}, 400},
        {Popup::BUTTONS_NONE, false, {}, false, {}, 503},  // the text takes the button column
        {7, true, {423, 124, 80, 40}, false, {}, 400},     // unknown codes act as OK only
    };
    for (const Case& c : cases) {
        Popup popup(nullptr, font.get(), "Title", "Text", c.code);
        // The 500 x 300 background is centred at 150,150, which is (800 - 500) / 2 and (600 - 300)
        // / 2; the quit confirmation below lands at 200,200 in the same way.
        EXPECT_EQ(popup.getBounds(), Rectangle(150, 150, 500, 300)) << c.code;
        // Buttons that the code does not use still exist but have no parent. With both buttons, OK
        // sits at the top of the column at y 21; a single button takes Cancel's place at y 124.
        EXPECT_EQ(popup.getOkButton()->getParent() == &popup, c.ok) << c.code;
        EXPECT_EQ(popup.getCancelButton()->getParent() == &popup, c.cancel) << c.code;
        if (c.ok) {
            EXPECT_EQ(popup.getOkButton()->getBounds(), c.okAt) << c.code;
        }
        if (c.cancel) {
            EXPECT_EQ(popup.getCancelButton()->getBounds(), c.cancelAt) << c.code;
        }
        EXPECT_EQ(popup.getTitleRect().w, c.textWidth) << c.code;
        EXPECT_EQ(popup.getTextRect().w, c.textWidth) << c.code;
        EXPECT_EQ(popup.getTextLabel()->getWidth(), c.textWidth) << c.code;
        EXPECT_EQ(popup.getTitleLabel()->getBounds(), Rectangle(22, 21, c.textWidth, 30)) << c.code;
        // Nothing on a plain popup takes focus, so TAB and Return are handled by the popup itself.
        EXPECT_EQ(popup.getFocusedID(), -1) << c.code;  // nothing on a plain popup takes focus
    }
}

TEST(Popup, AnswersByReturnEscapeButtonsAndDismiss) {
    addGenericPictures();
    auto font = blockFont();
    struct Case {
        const char* what;
        int key;  // 0: click instead
        int clickX, clickY;
        int action;
    } cases[] = {
        {"Return", kReturn, 0, 0, Popup::ACTION_OK},
        {"Escape", kEscape, 0, 0, Popup::ACTION_CANCEL},
        {"OK clicked", 0, 150 + 423 + 5, 150 + 21 + 5, Popup::ACTION_OK},
        {"Cancel clicked", 0, 150 + 423 + 5, 150 + 124 + 5, Popup::ACTION_CANCEL},
        {"a click beside the buttons", 0, 160, 160, Popup::ACTION_NONE},
        {"another key", 30, 0, 0, Popup::ACTION_NONE},
    };
    for (const Case& c : cases) {
        Popup popup(nullptr, font.get(), "Title", "Text");
        EXPECT_EQ(popup.getActionTaken(), Popup::ACTION_NONE);
        if (c.key) {
            // Return and Escape are consumed and any other key is not, which is why the result is
            // compared with key != 30.
            EXPECT_EQ(popup.handleKeyPress(c.key, 'x'), c.key != 30) << c.what;
        } else {
            popup.updateMouseLocation(c.clickX, c.clickY);
            popup.handleMousePress();
            popup.handleMouseRelease();
        }
        EXPECT_EQ(popup.getActionTaken(), c.action) << c.what;
        // A popup records its answer as the action taken and leaves the screen status at NONE in
        // every case.
        EXPECT_EQ(popup.getStatus(), Popup::STATUS_NONE) << c.what;
    }
    Popup popup(nullptr, font.get(), "Title", "Text");
    EXPECT_TRUE(popup.handleKeyPress(kTab, '\t'));
    EXPECT_EQ(popup.getActionTaken(), Popup::ACTION_NONE);
    // An id that belongs to neither button is ignored and leaves the action as it was.
    popup.buttonPressed(42);
    EXPECT_EQ(popup.getActionTaken(), Popup::ACTION_NONE);
    // dismiss overwrites any earlier answer: true gives CANCEL and the default gives OK.
    popup.dismiss(true);
    EXPECT_EQ(popup.getActionTaken(), Popup::ACTION_CANCEL);
    popup.dismiss();
    EXPECT_EQ(popup.getActionTaken(), Popup::ACTION_OK);
}

TEST(Popup, TextTitleSizesAndAreasRewrapAtOnce) {
    addGenericPictures();
    auto font = blockFont(20, 10);
    Popup popup(nullptr, font.get(), "Title", "one two three");
    EXPECT_EQ(*popup.getTextLabel()->getLines(), Lines{"one two three"});
    popup.setTextRect(22, 51, 100, 200);
    // Each setter rewraps at once: narrowing the text area to 100 splits the line after "one two",
    // and a smaller font puts it back on one line.
    EXPECT_EQ(*popup.getTextLabel()->getLines(), (Lines{"one two", "three"}));
    EXPECT_EQ(popup.getTextLabel()->getBounds(), Rectangle(22, 51, 100, 200));
    popup.setMessageFontSize(8);  // 4 pixels a character
    EXPECT_EQ(*popup.getTextLabel()->getLines(), Lines{"one two three"});
    popup.setMessage("a\nb");
    EXPECT_EQ(*popup.getTextLabel()->getLines(), (Lines{"a", "b"}));
    popup.setTitle("New title");
    popup.setTitleRect(10, 10, 40, 30);
    EXPECT_EQ(*popup.getTitleLabel()->getLines(), (Lines{"New", "title"}));
    popup.setTitleFontSize(8);
    // At 4 pixels a character, the nine characters of "New title" take 36 pixels and fit the
    // 40-wide title area, which before this forced two lines.
    EXPECT_EQ(*popup.getTitleLabel()->getLines(), Lines{"New title"});
}

TEST(PopupInput, LettersAndBackspaceReachTheBoxReturnAndEscapeAnswer) {
    addGenericPictures();
    auto font = blockFont();
    PopupInput popup(nullptr, font.get(), "Name", "Enter your name");
    auto* box = popup.getInputBox();
    EXPECT_EQ(box->getBounds(), Rectangle(33, 184, 375, 26));
    // The input box takes focus when the popup is built, so typed letters reach it without a
    // click.
    EXPECT_TRUE(box->hasFocus());
    for (char c : std::string("Ann")) EXPECT_TRUE(popup.handleKeyPress(30, c));
    EXPECT_FALSE(popup.handleKeyPress(AbstractScreen::KEY_BACKSPACE, 8));  // the box lets it pass
    popup.handleKeyRelease(AbstractScreen::KEY_BACKSPACE, 8);
    // After the Backspace press and release, the last of the three typed letters is gone.
    EXPECT_EQ(popup.getInput(), "An");
    EXPECT_EQ(popup.getActionTaken(), Popup::ACTION_NONE);
    EXPECT_TRUE(popup.handleKeyPress(kReturn, '\n'));
    EXPECT_EQ(popup.getActionTaken(), Popup::ACTION_OK);
    // Return answers OK without being added to the text.
    EXPECT_EQ(popup.getInput(), "An");  // Return is not typed
    popup.setInput("Bob");
    EXPECT_EQ(popup.getInput(), "Bob");

    PopupInput cancelled(nullptr, font.get(), "Name", "");
    EXPECT_TRUE(cancelled.handleKeyPress(kEscape, 27));
    EXPECT_EQ(cancelled.getActionTaken(), Popup::ACTION_CANCEL);
    // Escape answers CANCEL, and a popup whose message is empty still starts with empty input.
    EXPECT_EQ(cancelled.getInput(), "");
}

TEST(QuitConfirmPopup, OnItsOwnPictureWithBothButtonsAndNoText) {
    addGenericPictures();
    auto font = blockFont();
    QuitConfirmPopup popup(nullptr, font.get());
    // Built on the 400 x 200 popup_quit picture, so it is centred at 200,200; its title and text
    // labels have no lines.
    EXPECT_EQ(popup.getBounds(), Rectangle(200, 200, 400, 200));
    EXPECT_EQ(popup.getOkButton()->getParent(), &popup);
    EXPECT_EQ(popup.getCancelButton()->getParent(), &popup);
    EXPECT_TRUE(popup.getTitleLabel()->getLines()->empty());
    EXPECT_TRUE(popup.getTextLabel()->getLines()->empty());
}

}  // namespace
}  // namespace uitest
