#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "AppTestSupport.h"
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
        bool settled;        // shown longer than the settle time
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
        {"no hero between levels", false, false, true, false, {Device::Keyboard, kSpace, true, ' '}, Taker::Nobody},
        {"a click on the popup", true, true, true, false, {Device::Mouse, 0, true}, Taker::Popup},
        {"button 1 on the popup", true, true, true, true, {Device::Controller, 1, true}, Taker::Popup},
        {"button 0 on the page", false, true, true, false, {Device::Controller, 0, true}, Taker::Screen},
        {"button 0 during play", false, false, true, true, {Device::Controller, 0, true}, Taker::Nobody},
        {"a released button", true, true, true, false, {Device::Controller, 0, false}, Taker::Nobody},
        {"button 2", true, true, true, false, {Device::Controller, 2, true}, Taker::Nobody},
    };
    apptest::ManualClock clock;
    std::unique_ptr<ui::Font> font = ui::Font::load("media/font.qxf");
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
        if (c.settled) clock.advance(InputRouter::kPageSettleMillis);

        EXPECT_EQ(router.route(c.event), c.taker);
        const bool toPopup = c.taker == Taker::Popup;
        const bool pageActed = c.taker == Taker::Screen && c.settled;
        EXPECT_EQ(page.getStatus(), pageActed ? ui::AbstractScreen::STATUS_CONTINUE : ui::AbstractScreen::STATUS_NONE);
        EXPECT_EQ(play.getDirection(), c.taker == Taker::Play ? PlayInput::CENTER : PlayInput::EAST);
        if (toPopup && c.event.device == Device::Controller) {
            EXPECT_EQ(host.answer, std::optional<bool>(c.event.code == 0));
        } else {
            EXPECT_EQ(host.answer, std::nullopt);
        }
    }
}
