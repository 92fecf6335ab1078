#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace quorvel::tessara::drawable {
class Window;
}
namespace quorvel::ui {
class AbstractScreen;
class Font;
class Popup;
}  // namespace quorvel::ui

namespace quorvel::app {

// The one modal popup: which popup each type opens, the sounds it pauses, and the game clock it
// gives back on closing (time spent in a popup never counts). The application acts on the answer
// by type after the popup is closed; a popup is never destroyed inside its own handler.
class PopupHost {
public:
    static constexpr int POPUP_QUIT = 0;
    static constexpr int POPUP_PAUSE = 1;
    static constexpr int POPUP_HIGHSCORE = 2;
    static constexpr int POPUP_CONSOLE = 3;
    static constexpr int POPUP_INFO = 5;
    static constexpr int POPUP_BLOCKING = 7;

    PopupHost(tessara::drawable::Window* window, ui::Font* font);
    ~PopupHost();
    PopupHost(const PopupHost&) = delete;
    PopupHost& operator=(const PopupHost&) = delete;

    // Opens a popup over `screen` (which then ignores its own input); an open one is replaced.
    // `onTitlePage` picks the title page's own quit question.
    ui::Popup& show(int type, const std::string& title, const std::string& text, ui::AbstractScreen* screen,
                    bool onTitlePage);
    // Closes the open popup: the clock goes back to its reading at opening, the screen's status
    // is reset and it takes input again, and the sounds resume (a confirmed quit stops them; the
    // name entry never paused them). Hands the popup back for the answer's follow-up.
    std::unique_ptr<ui::Popup> close(bool ok, ui::AbstractScreen* screen);

    bool isOpen() const { return mActivePopup != nullptr; }
    ui::Popup* get() const { return mActivePopup.get(); }
    int getType() const { return mPopupType; }
    // Raw clock ticks when the open popup was shown; 0 while none is open.
    int64_t getTime() const { return mPopupTime; }

    // The pop-ups' fixed texts.
    static constexpr const char* kQuitTitle = "Quit Game?";
    static constexpr const char* kQuitText =
        "Are you sure you want to quit the current game and return to the main menu?";
    static constexpr const char* kPauseTitle = "Game Paused";
    static constexpr const char* kPauseText = "The game is paused.  Please press 'OK' to resume play.";
    static constexpr const char* kHighScoreTitle = "High Score";
    static constexpr const char* kHighScoreText = "Please enter your name:";
    static constexpr const char* kConsoleTitle = "Console";
    static constexpr const char* kConsoleText = "Enter command:";

private:
    tessara::drawable::Window* mWindow;
    ui::Font* mFont;
    std::unique_ptr<ui::Popup> mActivePopup;
    int mPopupType = 0;
    int64_t mPopupTime = 0;
};

}  // namespace quorvel::app
