#include "ui/widgets/InputBox.h"

#include "tessara/TessaraConstants.h"
#include "ui/AbstractScreen.h"

namespace quorvel::ui::widgets {

InputBox::InputBox(Font* font, int fontSize, int width, int maxChars)
    : mFont(font), mFontSize(fontSize), mMaxChars(maxChars) {
    setBounds(0, 0, width, fontSize + 4);
}

InputBox::InputBox(Font* font, int fontSize, int width) : InputBox(font, fontSize, width, NO_MAX) {}

int32_t InputBox::limit() const { return mMaxChars < 0 || mMaxChars > kMaxLength ? kMaxLength : mMaxChars; }

void InputBox::sizeToMaxChars() {}

void InputBox::setInput(const std::optional<std::string>& s) {
    if (s && !s->empty()) {
        mInput = s->substr(0, size_t(limit()));
    } else {
        mInput.clear();
    }
    updateDisplay(false);
}

void InputBox::updateDisplay(bool) { mDisplay = mInput; }

bool InputBox::keyPressed(int, char) { return false; }

bool InputBox::keyReleased(int, char) { return false; }

void InputBox::lostFocus() { mDeleting = false; }

bool InputBox::mousePress(int, int) {
    if (!mParent) return false;
    mParent->focusOn(this);
    return true;
}

void InputBox::render(AbstractScreen&) {}

void InputBox::processDelete(bool) {}

void InputBox::processCursorBlink() {}

}  // namespace quorvel::ui::widgets
