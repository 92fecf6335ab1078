#pragma once
#include <string>

#include "ui/Popup.h"
#include "ui/widgets/InputBox.h"

namespace quorvel::ui {

// A popup with one text input box, which has the focus: letters and Backspace reach the box,
// Return and Escape answer.
class PopupInput : public Popup {
public:
    static constexpr Rectangle kInputRect{33, 184, 375, 34};
    static constexpr int kInputFontSize = 22;

    PopupInput(Window* window, Font* font, const std::string& title, const std::string& text);

    const std::string& getInput() const;
    void setInput(const std::string& text);
    widgets::InputBox* getInputBox() const { return mInputBox; }

protected:
    // Owned by the popup's widget map.
    widgets::InputBox* mInputBox = nullptr;
};

}  // namespace quorvel::ui
