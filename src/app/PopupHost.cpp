/*
 * Opens and closes the single modal popup. show builds the popup for a type, pauses sounds except
 * for name entry, records the game clock and marks the screen as covered. close hands the popup
 * back, winds the clock back to that reading, frees the screen and resumes or stops sounds. The
 * two calls must pair up, and the popup type stored by show decides what close does with the
 * sounds.
 */
#include "app/PopupHost.h"

#include "ui/AbstractScreen.h"
#include "ui/Popup.h"
#include "ui/PopupInput.h"
#include "ui/QuitConfirmPopup.h"
#include "ui/SoundManager.h"
#include "util/Timer.h"

namespace quorvel::app {

PopupHost::PopupHost(tessara::drawable::Window* window, ui::Font* font) : mWindow(window), mFont(font) {}

PopupHost::~PopupHost() = default;

ui::Popup& PopupHost::show(int type, const std::string& title, const std::string& text, ui::AbstractScreen* screen,
                           bool onTitlePage) {
    using ui::Popup;
    std::unique_ptr<Popup> popup;
    // Each known type has its own fixed texts and buttons; the caller's title and text are used
    // only by the blocking and default cases.
    switch (type) {
        case POPUP_QUIT:
            if (onTitlePage) {
                popup = std::make_unique<ui::QuitConfirmPopup>(mWindow, mFont);
            } else {
                popup = std::make_unique<Popup>(mWindow, mFont, kQuitTitle, kQuitText, Popup::BUTTONS_OK_CANCEL);
            }
            break;
        case POPUP_PAUSE:
            popup = std::make_unique<Popup>(mWindow, mFont, kPauseTitle, kPauseText, Popup::BUTTONS_OK_ONLY);
            break;
        case POPUP_HIGHSCORE:
            popup = std::make_unique<ui::PopupInput>(mWindow, mFont, kHighScoreTitle, kHighScoreText);
            break;
        case POPUP_CONSOLE:
            popup = std::make_unique<ui::PopupInput>(mWindow, mFont, kConsoleTitle, kConsoleText);
            break;
        // No buttons, so the player cannot dismiss it; the application has to close it.
        case POPUP_BLOCKING:
            popup = std::make_unique<Popup>(mWindow, mFont, title, text, Popup::BUTTONS_NONE);
            break;
        // POPUP_INFO and any unknown type land here, as an OK-only popup with the caller's texts.
        default:
            popup = std::make_unique<Popup>(mWindow, mFont, title, text, Popup::BUTTONS_OK_ONLY);
            break;
    }
    // Name entry leaves the sounds playing, which is why close does not resume them for this type
    // either.
    if (type != POPUP_HIGHSCORE) ui::SoundManager::pauseAllSounds();
    // Any popup already open is destroyed here and replaced.
    mActivePopup = std::move(popup);
    mPopupType = type;
    mPopupTime = util::Timer::getTime();
    if (screen) screen->setPopupDisplaying(true);
    return *mActivePopup;
}

std::unique_ptr<ui::Popup> PopupHost::close(bool ok, ui::AbstractScreen* screen) {
    // Moved out first, so isOpen is already false while the caller acts on the answer.
    std::unique_ptr<ui::Popup> popup = std::move(mActivePopup);
    // Setting the clock back to the opening reading removes the time spent in the popup; 0 means
    // no reading was taken.
    if (mPopupTime != 0) util::Timer::setTime(mPopupTime);
    mPopupTime = 0;
    if (screen) {
        screen->resetStatus();
        screen->setPopupDisplaying(false);
    }
    // A confirmed quit stops every sound instead of resuming them, since play is being left.
    if (mPopupType == POPUP_QUIT && ok) {
        ui::SoundManager::stopAllSounds();
    } else if (mPopupType != POPUP_HIGHSCORE) {
        ui::SoundManager::resumeAllSounds();
    }
    return popup;
}

}  // namespace quorvel::app
