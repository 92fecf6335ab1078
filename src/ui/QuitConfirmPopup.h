#pragma once
#include "ui/Popup.h"

namespace quorvel::ui {

// The quit question; its wording is painted into the background picture "popup_quit".
class QuitConfirmPopup : public Popup {
public:
    QuitConfirmPopup(Window* window, Font* font);
};

}  // namespace quorvel::ui
