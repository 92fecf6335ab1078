#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/InputRouter.h"
#include "app/PlayInput.h"
#include "ui/AbstractScreen.h"
#include "ui/Font.h"
#include "ui/Popup.h"
#include "ui/Screen.h"

using namespace quorvel;
using app::InputRouter;
using app::PlayInput;
using Device = InputRouter::Event::Device;
using Taker = InputRouter::Taker;

namespace {

// The application as the chain sees it: a real page and a real popup, no maze.
class ChainHost : public InputRouter::Host {
public:
    ui::Popup* getActivePopup() const override { return popup; }
    ui::Screen* getActiveScreen() const override { return screen; }
    bool isPlaying() const override { return playing; }
    game::GameEngine* getGameEngine() const override { return nullptr; }
    ui::TileMazeRenderer* getMazeRenderer() const override { return nullptr; }
    void answerPopup(bool ok) override { answer = ok; }
    void openConsole() override {}
    void setCursor(const std::string&) override {}

    ui::Popup* popup = nullptr;
    ui::Screen* screen = nullptr;
    bool playing = true;
    std::optional<bool> answer;
};

}  // namespace

// Each change goes to the open popup, else the page, else the hero; the first to take it keeps it.
TEST(InputRouterTest, APressGoesToThePopupThenThePageThenTheHero) {
    struct Case {
        const char* name;
        bool popup;
        bool pageContinues;  // the page goes on at any input
        bool settled;        // the press began the settle time after the page and popup were seen
        bool playing;
        InputRouter::Event event;
        Taker taker;
    };
    const int kSpace = 0x39;  // a key that steers the hero (stop) and types a character
    const Case cases[] = {
        {"popup before page", true, true, true, true, {Device::Keyboard, kSpace, true, ' '}, Taker::Popup},
        {"page before hero", false, true, true, true, {Device::Keyboard, kSpace, true, ' '}, Taker::Screen},
        {"hero last", false, false, true, true, {Device::Keyboard, kSpace, true, ' '}, Taker::Play},
        {"a settling page keeps the press",
         false,
         true,
         false,
         true,
         {Device::Keyboard, kSpace, true, ' '},
         Taker::Screen},
        {"a settling popup drops the press",
         true,
         true,
         false,
         true,
         {Device::Keyboard, kSpace, true, ' '},
         Taker::Popup},
        {"no hero between levels", false, false, true, false, {Device::Keyboard, kSpace, true, ' '}, Taker::Nobody},
        {"a click on the popup", true, true, true, false, {Device::Mouse, 0, true}, Taker::Popup},
        {"button 0 on the popup", true, true, true, false, {Device::Controller, 0, true}, Taker::Popup},
        {"button 1 on the popup", true, true, true, true, {Device::Controller, 1, true}, Taker::Popup},
        {"button 0 on a settling popup", true, true, false, false, {Device::Controller, 0, true}, Taker::Popup},
        {"button 0 on the page", false, true, true, false, {Device::Controller, 0, true}, Taker::Screen},
        {"button 0 during play", false, false, true, true, {Device::Controller, 0, true}, Taker::Nobody},
        {"a released button", true, true, true, false, {Device::Controller, 0, false}, Taker::Nobody},
        {"button 2", true, true, true, false, {Device::Controller, 2, true}, Taker::Nobody},
    };
    std::unique_ptr<ui::Font> font = ui::Font::load("media/font.qxf");
    const int64_t seen = 7'000;  // when the page and the popup reached the screen
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Screen page(nullptr, font.get());
        page.setContinueOnAnyKey(c.pageContinues);
        page.setContinueOnMouseClick(c.pageContinues);
        page.setContinueOnControllerPress(c.pageContinues);
        ui::Popup popup(nullptr, font.get(), "Title", "Text", ui::Popup::BUTTONS_OK_CANCEL);
        ChainHost host;
        host.screen = &page;
        host.popup = c.popup ? &popup : nullptr;
        host.playing = c.playing;
        PlayInput play;
        play.setDirection(PlayInput::EAST);
        InputRouter router(host, play);
        router.pageShown();
        if (c.popup) router.popupShown(true);
        router.frameDrawn();
        router.framePresented(seen);
        InputRouter::Event event = c.event;
        event.time = seen + InputRouter::kPageSettleMillis - (c.settled ? 0 : 1);

        EXPECT_EQ(router.route(event), c.taker);
        const bool popupActed = c.taker == Taker::Popup && c.settled;
        const bool pageActed = c.taker == Taker::Screen && c.settled;
        EXPECT_EQ(page.getStatus(), pageActed ? ui::AbstractScreen::STATUS_CONTINUE : ui::AbstractScreen::STATUS_NONE);
        EXPECT_EQ(play.getDirection(), c.taker == Taker::Play ? PlayInput::CENTER : PlayInput::EAST);
        if (popupActed && c.event.device == Device::Controller) {
            EXPECT_EQ(host.answer, std::optional<bool>(c.event.code == 0));
        } else {
            EXPECT_EQ(host.answer, std::nullopt);
        }
    }
}

// The settle time counts from the first picture that showed the page or popup, whenever it was
// made: a press made before that picture was on screen, however late it is read, is not its own.
// The console's command is typed straight after its key, so the console takes keys at once.
TEST(InputRouterTest, APressCountsFromThePictureThePlayerSaw) {
    std::unique_ptr<ui::Font> font = ui::Font::load("media/font.qxf");
    ui::Screen page(nullptr, font.get());
    ui::Popup popup(nullptr, font.get(), "Title", "Text", ui::Popup::BUTTONS_OK_CANCEL);
    ChainHost host;
    host.screen = &page;
    host.playing = false;
    PlayInput play;
    InputRouter router(host, play);
    const int64_t settle = InputRouter::kPageSettleMillis;

    router.pageShown();
    EXPECT_FALSE(router.pageTakesPress(1'000'000)) << "never on screen yet";
    router.frameDrawn();
    router.pageShown();  // replaced before that picture was shown
    router.framePresented(1'000);
    EXPECT_FALSE(router.pageTakesPress(1'000'000)) << "the picture held the page before";
    router.frameDrawn();
    router.framePresented(1'500);  // after a slow frame
    router.frameDrawn();
    router.framePresented(1'516);
    EXPECT_FALSE(router.pageTakesPress(1'400)) << "made before the page was seen";
    EXPECT_FALSE(router.pageTakesPress(1'500 + settle - 1));
    EXPECT_TRUE(router.pageTakesPress(1'500 + settle)) << "counted from the first picture, not the latest";

    host.popup = &popup;
    for (bool settles : {true, false}) {
        router.popupShown(settles);
        EXPECT_EQ(router.popupTakesPress(2'000), !settles);
        router.frameDrawn();
        router.framePresented(2'000);
        EXPECT_EQ(router.popupTakesPress(2'000 + settle - 1), !settles);
        EXPECT_TRUE(router.popupTakesPress(2'000 + settle));
    }
}
