#include "app/InputRouter.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "app/Console.h"
#include "app/PlayInput.h"
#include "game/GameEngine.h"
#include "platform/Controller.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "tessara/util/Point.h"
#include "ui/Popup.h"
#include "ui/Screen.h"
#include "ui/TileMazeRenderer.h"

namespace quorvel::app {

using Device = InputRouter::Event::Device;

void InputRouter::processFrame(bool withController) {
    if (withController) processController();
    processKeyboard();
    processMouse();
}

void InputRouter::processKeyboard() {
    if (!platform::Keyboard::isCreated()) return;
    platform::Keyboard::poll();
    while (platform::Keyboard::next()) {
        const int key = platform::Keyboard::getEventKey();
        const bool pressed = platform::Keyboard::getEventKeyState();
        mPlay.trackShift(key, pressed);
        route({Device::Keyboard, key, pressed, PlayInput::mapKeyToChar(key, mPlay.isShiftDown()),
               platform::Keyboard::getEventTime()});
    }
}

void InputRouter::processMouse() {
    if (!platform::Mouse::isCreated()) return;
    platform::Mouse::poll();
    mPlay.addMouseMotion(platform::Mouse::getDX(), platform::Mouse::getDY());
    const tessara::Point& mouse = mPlay.getMouse();
    if (ui::Screen* screen = mHost.getActiveScreen()) screen->updateMouseLocation(mouse.x, mouse.y);
    ui::Popup* popup = mHost.getActivePopup();
    if (popup) popup->updateMouseLocation(mouse.x, mouse.y);

    // The button's changes in the order they came. A press is held for the rest of its frame and
    // its release waits for the next: a quick click still takes one steering step. What a popup
    // took ends the frame's reading, steering included.
    platform::Mouse::ButtonEvent event;
    while (platform::Mouse::nextButtonEvent(event)) {
        if (event.button != 0) continue;
        if (route({Device::Mouse, 0, event.down, 0, event.time}) == Taker::Popup) return;
        if (event.down) break;
    }
    if (!mHost.isPlaying()) return;
    game::GameEngine* engine = mHost.getGameEngine();
    maze::Maze* maze = engine ? engine->getMaze() : nullptr;
    if (!maze) return;
    if (mMouseDown && !mHandledMousePress && !popup) {
        steerByMouse(*engine);
    } else if (!mMouseDown && mPlay.isSteeringByMouse()) {
        mHost.setCursor(mPlay.releaseSteer(*maze, engine->getAvatarCurrent()));
    }
}

void InputRouter::steerByMouse(game::GameEngine& engine) {
    ui::TileMazeRenderer* view = mHost.getMazeRenderer();
    if (!view) return;
    view->transformMouseToMaze(mPlay.getMouse());
    std::optional<tessara::Point> location;
    const int x = view->getMouseOnMazeX();
    const int y = view->getMouseOnMazeY();
    if (x != std::numeric_limits<int32_t>::min() && y != std::numeric_limits<int32_t>::min()) {
        tessara::Point out;
        view->getMapLocationFromPixels(x, y, out);
        location = out;
    }
    if (auto cursor = mPlay.steer(location, *engine.getMaze(), engine.getAvatarCurrent())) mHost.setCursor(*cursor);
}

void InputRouter::processController() {
    platform::Controller::poll();
    const int x = platform::Controller::getXAxisValue();
    const int y = platform::Controller::getYAxisValue();
    mPlay.calibrateController(x, y);
    const bool popupOpen = mHost.getActivePopup() != nullptr;
    // Each press acts once, on what is shown when it begins: a button held while a popup closes
    // does not press again on the page beneath. A press ends the frame's reading, so it is held
    // for at least that frame (button 0 stops the hero) and its release is read in the next.
    platform::Controller::ButtonEvent event;
    while (platform::Controller::nextButtonEvent(event)) {
        const Event change{Device::Controller, event.button, event.down, 0, event.time};
        route(change);
        if (reachesChain(change)) break;
    }
    if (popupOpen || !mHost.isPlaying()) return;
    mPlay.controllerPlay(x, y, mControllerStopHeld);
}

InputRouter::Taker InputRouter::route(const Event& event) {
    track(event);
    if (!reachesChain(event)) return Taker::Nobody;
    if (popupTakes(event)) return Taker::Popup;
    if (screenTakes(event)) return Taker::Screen;
    if (playTakes(event)) return Taker::Play;
    return Taker::Nobody;
}

void InputRouter::track(const Event& event) {
    if (event.code != 0) return;
    if (event.device == Device::Mouse) {
        mMouseDown = event.down;
        if (event.down) mMousePressOnPage = false;
    } else if (event.device == Device::Controller) {
        mControllerStopHeld = event.down;
    }
}

bool InputRouter::reachesChain(const Event& event) {
    switch (event.device) {
        case Device::Keyboard:
            return true;
        case Device::Mouse:
            return event.code == 0;
        case Device::Controller:
            return event.down && event.code <= 1;
    }
    return false;
}

bool InputRouter::popupTakes(const Event& event) {
    ui::Popup* popup = mHost.getActivePopup();
    if (!popup) return false;
    // A press the popup is not ready for is dropped: the popup still keeps it from the page.
    if (event.down && !popupTakesPress(event.time)) return true;
    switch (event.device) {
        case Device::Keyboard:
            if (event.down) {
                popup->handleKeyPress(event.code, event.ch);
            } else {
                popup->handleKeyRelease(event.code, event.ch);
            }
            break;
        case Device::Mouse:
            if (event.down) {
                popup->handleMousePress();
            } else {
                popup->handleMouseRelease();
            }
            break;
        case Device::Controller:
            mHost.answerPopup(event.code == 0);
            break;
    }
    return true;
}

bool InputRouter::screenTakes(const Event& event) {
    ui::Screen* screen = mHost.getActiveScreen();
    switch (event.device) {
        case Device::Keyboard:
            if (!event.down) {
                if (!screen) return false;
                screen->handleKeyRelease(event.code, event.ch);
                return true;
            }
            // A page not ready for presses keeps them from the hero too.
            if (!pageTakesPress(event.time)) return true;
            return screen->handleKeyPress(event.code, event.ch);
        case Device::Mouse:
            if (event.down) {
                mMousePressOnPage = pageTakesPress(event.time);
                mHandledMousePress = mMousePressOnPage && screen->handleMousePress();
                return mHandledMousePress;
            } else {
                // Only the page that took the press hears its release.
                const bool own = mMousePressOnPage && screen;
                if (own) screen->handleMouseRelease();
                mMousePressOnPage = false;
                mHandledMousePress = false;
                return own;
            }
        case Device::Controller:
            if (event.code != 0 || mHost.isPlaying() || !pageTakesPress(event.time)) return false;
            screen->handleControllerPress();
            return true;
    }
    return false;
}

bool InputRouter::playTakes(const Event& event) {
    if (!event.down || !mHost.isPlaying()) return false;
    switch (event.device) {
        case Device::Keyboard:
            if (mPlay.playKey(event.code) == PlayInput::KeyEffect::Console && Console::isEnabled()) {
                mHost.openConsole();
            }
            return true;
        case Device::Mouse:
            return true;  // the hero is steered while the button is held (processMouse)
        case Device::Controller:
            return false;  // the stick and the held button 0 steer, read once a frame
    }
    return false;
}

void InputRouter::pageShown() {
    mPage = Shown{++mSerial};
    mMousePressOnPage = false;
}

void InputRouter::popupShown(bool settles) { mPopup = Shown{++mSerial, -1, settles}; }

void InputRouter::frameDrawn() {
    mDrawnPage = mHost.getActiveScreen() ? mPage.serial : 0;
    mDrawnPopup = mHost.getActivePopup() ? mPopup.serial : 0;
}

void InputRouter::framePresented(int64_t now) {
    for (Shown* shown : {&mPage, &mPopup}) {
        const bool drawn = shown->serial != 0 && (shown->serial == mDrawnPage || shown->serial == mDrawnPopup);
        if (drawn && shown->onScreen < 0) shown->onScreen = now;
    }
}

bool InputRouter::pageTakesPress(int64_t time) const {
    const ui::Screen* page = mHost.getActiveScreen();
    if (!page) return false;
    const bool continuesOnAnyInput =
        page->getContinueOnAnyKey() || page->getContinueOnMouseClick() || page->getContinueOnControllerPress();
    return !continuesOnAnyInput || mPage.settled(time);
}

bool InputRouter::popupTakesPress(int64_t time) const { return !mPopup.settles || mPopup.settled(time); }

}  // namespace quorvel::app
