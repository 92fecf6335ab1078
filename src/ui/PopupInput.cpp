/*
 * Adds an input box below the popup's text and gives it focus, so typing reaches the box.
 */
#include "ui/PopupInput.h"

namespace quorvel::ui {

PopupInput::PopupInput(Window* window, Font* font, const std::string& title, const std::string& text)
    : Popup(window, font, "popup_generic", title, text, BUTTONS_OK_CANCEL) {
    auto box = std::make_unique<widgets::InputBox>(font, kInputFontSize, kInputRect.w);
    mInputBox = box.get();
    addWidget(std::move(box), kInputRect.x, kInputRect.y);
    // Without this focus, typed letters would not reach the box.
    focusOn(mInputBox);
}

const std::string& PopupInput::getInput() const { return mInputBox->getInput(); }

void PopupInput::setInput(const std::string& text) { mInputBox->setInput(text); }

}  // namespace quorvel::ui
