#pragma once
#include <cstdint>
#include <string>

namespace quorvel::game {
class GameEngine;
}
namespace quorvel::ui {
class Popup;
class Screen;
class TileMazeRenderer;
}  // namespace quorvel::ui

namespace quorvel::app {

class PlayInput;

// Each frame's keyboard, mouse and controller input, read in the order the devices delivered it.
// Every key change and button change goes down one chain: the open popup, then the active screen,
// then the play input; the first to take it keeps it. The router also keeps what the buttons are
// doing: which link took the mouse press held now (its release reaches a page only if that page
// took the press), and whether controller button 0 is held (a button held while a popup closes
// presses nothing beneath: only a new press acts).
class InputRouter {
public:
    // What the chain reaches in the application.
    class Host {
    public:
        virtual ~Host() = default;
        // The open popup; none when none is open.
        virtual ui::Popup* getActivePopup() const = 0;
        // The page or the maze view shown; none before the first.
        virtual ui::Screen* getActiveScreen() const = 0;
        // Whether a level is being played: only then do keys, mouse and stick steer the hero.
        virtual bool isPlaying() const = 0;
        // The engine with the maze being played, and its view.
        virtual game::GameEngine* getGameEngine() const = 0;
        virtual ui::TileMazeRenderer* getMazeRenderer() const = 0;
        // A controller press answered the open popup: button 0 confirms, button 1 cancels.
        virtual void answerPopup(bool ok) = 0;
        // The console key was pressed during play.
        virtual void openConsole() = 0;
        virtual void setCursor(const std::string& path) = 0;
    };

    // One key change or button change on its way down the chain.
    struct Event {
        enum class Device { Keyboard, Mouse, Controller };
        Device device = Device::Keyboard;
        int code = 0;       // the key's scan code, or the button's number
        bool down = false;  // pressed; released when false
        char ch = 0;        // the character a key types, 0 for none
        int64_t time = 0;   // when it happened, util::Timer::uptimeMillis
    };
    // Which link of the chain took an event.
    enum class Taker { Nobody, Popup, Screen, Play };

    // A page that goes on at any input, and a popup other than the console, takes only presses
    // that begin at least this long after its first picture reached the screen: a press meant
    // for what was shown before (the second press of a double press, a click just as the credits
    // end by themselves) would otherwise act on a page or question the player has not seen.
    // Counted on the clock that nothing sets back, as the events are dated.
    static constexpr int64_t kPageSettleMillis = 300;

    InputRouter(Host& host, PlayInput& play) : mHost(host), mPlay(play) {}
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // The frame's input: the controller (when there is one), the keyboard, then the mouse.
    void processFrame(bool withController);
    void processKeyboard();
    void processMouse();
    void processController();

    // Passes one event down the chain and tells who took it.
    Taker route(const Event& event);

    // A page became the active screen now: a mouse press held from before is not its own.
    void pageShown();
    // A popup opened now; `settles` unless presses meant for it follow at once (the console's
    // command is typed straight after its key).
    void popupShown(bool settles);
    // The frame's picture is drawn: what is shown now is in it.
    void frameDrawn();
    // That picture reached the screen at `now` (util::Timer::uptimeMillis).
    void framePresented(int64_t now);
    // Whether a press made at `time` reaches the active screen (none while no screen is shown,
    // nor while a page that goes on at any input has only just been seen).
    bool pageTakesPress(int64_t time) const;
    // Whether a press made at `time` reaches the open popup rather than being dropped unseen.
    bool popupTakesPress(int64_t time) const;

    // The left mouse button is held (the engine lets the hero walk on while it is).
    bool isMouseDown() const { return mMouseDown; }

private:
    // Keeps what the buttons are doing: the left mouse button, controller button 0.
    void track(const Event& event);
    // Only the left mouse button and the presses of controller buttons 0 and 1 go down the chain.
    static bool reachesChain(const Event& event);
    bool popupTakes(const Event& event);
    bool screenTakes(const Event& event);
    bool playTakes(const Event& event);
    // One steering step towards the maze cell under the mouse.
    void steerByMouse(game::GameEngine& engine);

    // A page or popup since it was made: which one, and when its first picture was on screen.
    struct Shown {
        uint64_t serial = 0;    // 0: none
        int64_t onScreen = -1;  // util::Timer::uptimeMillis; -1 until its first picture is shown
        bool settles = true;    // takes presses only a while after it was seen
        bool settled(int64_t time) const { return onScreen >= 0 && time - onScreen >= kPageSettleMillis; }
    };

    Host& mHost;
    PlayInput& mPlay;
    uint64_t mSerial = 0;
    Shown mPage;
    Shown mPopup;
    // What the frame's picture holds, by serial.
    uint64_t mDrawnPage = 0;
    uint64_t mDrawnPopup = 0;
    bool mMouseDown = false;
    // The page shown took the mouse press held now, so the release is its own too.
    bool mMousePressOnPage = false;
    // The page acted on the press held now: the mouse does not steer while it is held.
    bool mHandledMousePress = false;
    // Controller button 0 is held (it stops the hero during play).
    bool mControllerStopHeld = false;
};

}  // namespace quorvel::app
