/*
 * Tests the popup host that opens one popup over a screen and closes it. For each popup type it
 * checks the title, text, buttons and input field shown, and whether running sounds are paused.
 * The fixture resets the sound manager and loads the title sound before each test, then destroys
 * it afterwards, so each test starts from an empty play list. Closing is checked both ways:
 * cancelling resumes paused sounds and gives back the time spent in the popup, while confirming a
 * quit stops the sounds. The manual clock is moved by hand, so that time is an exact number.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/PopupHost.h"
#include "ui/Font.h"
#include "ui/Popup.h"
#include "ui/PopupInput.h"
#include "ui/QuitConfirmPopup.h"
#include "ui/Screen.h"
#include "ui/SoundManager.h"
#include "util/Timer.h"

using namespace quorvel;
using app::PopupHost;
using ui::Popup;
using Sound = ui::SoundManager;

namespace {

class PopupHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears sound state left by an earlier test before loading the title sound that playMusic
        // starts.
        Sound::resetForTesting();
        Sound::loadSound(Sound::SOUND_TITLE);
    }
    void TearDown() override { Sound::destroy(); }
    // Restarts the title music under the key title_playing, so each case checks pausing and
    // resuming on one freshly playing sound.
    void playMusic() {
        Sound::stopAllSounds();
        Sound::update();  // stopped sounds leave the play list
        Sound::playSound(Sound::SOUND_TITLE, "title_playing");
    }

    apptest::ManualClock clock;
    std::unique_ptr<ui::Font> font = ui::Font::load("media/font.qxf");
    // Screen with no parent and the shared font; show and close flip its popup-displaying flag.
    ui::Screen screen{nullptr, font.get()};
    PopupHost host{nullptr, font.get()};
};

// Reads the label's text as given, before any layout; a label without source text reads as empty.
std::string title(Popup& p) { return p.getTitleLabel()->getSourceText().value_or(""); }
std::string text(Popup& p) { return p.getTextLabel()->getSourceText().value_or(""); }

}  // namespace

TEST_F(PopupHostTest, EachTypeOpensItsPopupAndPausesSoundsButTheNameEntry) {
    struct Case {
        int type;
        bool onTitlePage;
        const char* title;
        const char* text;
        bool ok;
        bool cancel;
        bool input;
        bool pauses;
    };
    // Each row holds the type, whether the popup opens over the title page, the expected title and
    // text, whether OK and Cancel are attached, whether there is an input field and whether the
    // music pauses. The quit popup on the title page is a different class and shows neither the
    // given title nor text, so both read empty. Info and blocking popups show the caller's "Note"
    // and "Some words"; the blocking one has no OK button.
    const Case cases[] = {
        {PopupHost::POPUP_QUIT, false, "Quit Game?",
         "Are you sure you want to quit the current game and return to the main menu?", true, true, false, true},
        {PopupHost::POPUP_QUIT, true, "", "", true, true, false, true},
        {PopupHost::POPUP_PAUSE, false, "Game Paused", "The game is paused.  Please press 'OK' to resume play.", true,
         false, false, true},
        {PopupHost::POPUP_HIGHSCORE, false, "High Score", "Please enter your name:", true, true, true, false},
        {PopupHost::POPUP_CONSOLE, false, "Console", "Enter command:", true, true, true, true},
        {PopupHost::POPUP_INFO, false, "Note", "Some words", true, false, false, true},
        {PopupHost::POPUP_BLOCKING, false, "Note", "Some words", false, false, false, true},
    };
    for (const Case& c : cases) {
        playMusic();
        ASSERT_TRUE(Sound::isPlaying("title_playing"));
        Popup& p = host.show(c.type, "Note", "Some words", &screen, c.onTitlePage);
        EXPECT_EQ(host.getType(), c.type);
        EXPECT_EQ(host.getTime(), util::Timer::getTime());
        EXPECT_TRUE(screen.getPopupDisplaying());
        // Only the title-page quit popup is a QuitConfirmPopup.
        EXPECT_EQ(dynamic_cast<ui::QuitConfirmPopup*>(&p) != nullptr, c.onTitlePage);
        EXPECT_EQ(dynamic_cast<ui::PopupInput*>(&p) != nullptr, c.input) << c.type;
        EXPECT_EQ(title(p), c.title) << c.type;
        EXPECT_EQ(text(p), c.text) << c.type;
        // A button counts as shown when it has a parent; hidden buttons still exist but are
        // detached.
        EXPECT_EQ(p.getOkButton()->getParent() != nullptr, c.ok) << c.type;
        EXPECT_EQ(p.getCancelButton()->getParent() != nullptr, c.cancel) << c.type;
        EXPECT_EQ(Sound::isPaused("title_playing"), c.pauses) << c.type;
        host.close(false, &screen);
        EXPECT_FALSE(host.isOpen());
        // Closing resets the recorded opening time to zero.
        EXPECT_EQ(host.getTime(), 0);
        EXPECT_FALSE(screen.getPopupDisplaying());
        // Every type, confirmed or not, must leave the music playing again after a cancel.
        EXPECT_TRUE(Sound::isPlaying("title_playing")) << "a cancelled popup resumes " << c.type;
    }
}

TEST_F(PopupHostTest, ClosingGivesBackTheTimeSpentInThePopup) {
    for (bool ok : {true, false}) {
        // STATUS_QUIT is set first to show that closing resets the screen to STATUS_NONE, for OK
        // as well as Cancel.
        screen.setStatus(ui::AbstractScreen::STATUS_QUIT);
        const int64_t opened = util::Timer::getTime();
        host.show(PopupHost::POPUP_PAUSE, "", "", &screen, false);
        // Thirty seconds pass inside the popup. Closing takes them back, so the timer reads the
        // opening time again and then runs on normally: 16 ms later it reads opened + 16.
        clock.advance(30'000);
        auto popup = host.close(ok, &screen);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(util::Timer::getTime(), opened);
        EXPECT_EQ(screen.getStatus(), ui::AbstractScreen::STATUS_NONE);
        clock.advance(16);
        EXPECT_EQ(util::Timer::getTime(), opened + 16);
    }
}

TEST_F(PopupHostTest, ConfirmedQuitStopsTheSounds) {
    playMusic();
    host.show(PopupHost::POPUP_QUIT, "", "", &screen, false);
    host.close(true, &screen);
    // update drops the stopped sound from the play list before it is checked.
    Sound::update();
    EXPECT_FALSE(Sound::isPlaying("title_playing"));
    EXPECT_FALSE(Sound::isPaused("title_playing"));
}
