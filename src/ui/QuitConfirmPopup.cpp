/*
 * The quit popup: an empty title and text over "popup_quit", with OK and Cancel.
 */
#include "ui/QuitConfirmPopup.h"

namespace quorvel::ui {

QuitConfirmPopup::QuitConfirmPopup(Window* window, Font* font)
    : Popup(window, font, "popup_quit", "", "", BUTTONS_OK_CANCEL) {}

}  // namespace quorvel::ui
