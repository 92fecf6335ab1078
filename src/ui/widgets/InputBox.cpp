/*
 * A one-line text field. Every change to the text goes through setInput, which caps the length,
 * may move focus and then refits the shown tail through updateDisplay. Typing appends one
 * character. Backspace starts a deletion that render keeps repeating through processDelete until
 * the key is released or focus is lost. render also flips the caret through processCursorBlink, so
 * both timers advance only while the box is drawn.
 */
#include "ui/widgets/InputBox.h"

#include "tessara/TessaraConstants.h"
#include "ui/AbstractScreen.h"
#include "ui/Font.h"

namespace quorvel::ui::widgets {

namespace {
int64_t now() { return tessara::TessaraConstants::currentTimeMillis(); }
}  // namespace

InputBox::InputBox(Font* font, int fontSize, int width, int maxChars)
    : mFont(font), mFontSize(fontSize), mMaxChars(maxChars) {
    // Four pixels of height above the font size leave room for the two default borders of 2.
    setBounds(0, 0, width, fontSize + 4);
}

InputBox::InputBox(Font* font, int fontSize, int width) : InputBox(font, fontSize, width, NO_MAX) {}

// NO_MAX or anything above the cap becomes 255. For example, -1 gives 255, 300 gives 255 and 10
// gives 10.
int32_t InputBox::limit() const { return mMaxChars < 0 || mMaxChars > kMaxLength ? kMaxLength : mMaxChars; }

void InputBox::sizeToMaxChars() {
    if (mMaxChars == NO_MAX || !mFont) return;
    mFont->setScaleByPixelHeight(mFontSize);
    // Capital M is used as the widest character, so any text of limit() characters fits.
    int w = mFont->getWidth(std::string(size_t(limit()), 'M'));
    mFont->resetScale();
    mBounds.set(mBounds.x, mBounds.y, w + 2 * mBorderWidth, mFontSize + 2 * mBorderWidth);
}

void InputBox::setInput(const std::optional<std::string>& s) {
    bool appended = false;
    if (s && !s->empty()) {
        // Text as long as the limit also takes the else branch. With a maximum of 10, a text of
        // exactly 10 characters counts as full and moves focus, and a text of 12 is cut to 10
        // first.
        size_t max = size_t(limit());
        if (s->size() < max) {
            // Typing adds one character to the end: only the shown end needs measuring again.
            appended = s->size() == mInput.size() + 1 && s->compare(0, mInput.size(), mInput) == 0;
            mInput = *s;
        } else {
            std::string full = s->substr(0, max);
            appended = full.size() == mInput.size() + 1 && full.compare(0, mInput.size(), mInput) == 0;
            mInput = std::move(full);
            // Only the box's own maximum makes it full; the cap alone just stops the typing.
            const bool ownMaximum = mMaxChars >= 0 && mMaxChars <= kMaxLength;
            if (ownMaximum && mFocusNextOnFull && mParent) mParent->focusNextWidget();
        }
    } else {
        // Null and empty both clear the text. Deleting the last character therefore can send focus
        // back.
        mInput.clear();
        if (mFocusPreviousOnEmpty && mParent) mParent->focusPreviousWidget();
    }
    updateDisplay(appended);
}

// The longest end of the text that leaves room for the caret. After one appended character that
// end is at most one character longer than before, so only the shown part is measured.
void InputBox::updateDisplay(bool appendedOnly) {
    if (!mFont) {
        mDisplay = mInput;
        return;
    }
    mFont->setScaleByPixelHeight(mFontSize);
    // The room for the text is the inner width minus the width of the caret.
    int avail = mBounds.w - 2 * mBorderWidth - mFont->getWidth("|");
    // The shortcut holds only while the room is what the shown end was fitted to.
    mDisplay = appendedOnly && avail == mDisplayRoom ? mDisplay + mInput.back() : mInput;
    mDisplayRoom = avail;
    size_t drop = 0;
    while (drop < mDisplay.size() && mFont->getWidth(mDisplay.substr(drop)) > avail) ++drop;
    mDisplay.erase(0, drop);
    mFont->resetScale();
}

bool InputBox::keyPressed(int key, char c) {
    if (key == AbstractScreen::KEY_BACKSPACE) {
        mDeleting = true;
        processDelete(true);
        // The timer is set half a second ahead. Since processDelete needs more than kDeleteRate
        // past it, the first repeat comes about 600 ms after the press and later repeats about
        // every 100 ms.
        mLastDelete = now() + kDeleteDelay;
        // Backspace is reported as not consumed even though it deletes.
        return false;
    }
    if (c != 0) {
        setInput(mInput + c);
        return true;
    }
    return false;
}

bool InputBox::keyReleased(int key, char) {
    if (key != AbstractScreen::KEY_BACKSPACE) return false;
    mDeleting = false;
    return true;
}

void InputBox::lostFocus() { mDeleting = false; }

bool InputBox::mousePress(int, int) {
    if (!mParent) return false;
    mParent->focusOn(this);
    return true;
}

void InputBox::render(AbstractScreen& screen) {
    const int x = mBounds.x, y = mBounds.y, w = mBounds.w, h = mBounds.h, b = mBorderWidth;
    if (mEnabled) {
        screen.drawRect(x, y, w, h, mBorderColor);
        screen.drawRect(x + b, y + b, w - 2 * b, h - 2 * b, mBGColor);
    }
    if (mFont) {
        mFont->setScaleByPixelHeight(mFontSize);
        const int yb = y + h - b;
        int cx = x + b;
        if (!mInput.empty()) {
            screen.drawText(*mFont, mDisplay, x + b, yb, mTextColor);
            cx = x + b + mFont->getWidth(mDisplay);
        }
        if (mCursorShowing && hasFocus()) screen.drawText(*mFont, "|", cx, yb, mTextColor);
        mFont->resetScale();
    }
    processCursorBlink();
    processDelete(false);
}

void InputBox::processCursorBlink() {
    int64_t t = now();
    if (t > mLastCursorBlink + kCursorBlinkRate) {
        mCursorShowing = !mCursorShowing;
        mLastCursorBlink = t;
    }
    // If the clock reads earlier than the last blink, the mark is pulled back so the caret keeps
    // blinking.
    if (mLastCursorBlink > t) mLastCursorBlink = t;
}

void InputBox::processDelete(bool force) {
    // With force set, a character goes at once, which is how the key press deletes its first
    // character. Otherwise a character goes only once the delay has passed.
    if (!mDeleting || mInput.empty()) return;
    int64_t t = now();
    if (force || t > mLastDelete + kDeleteRate) {
        setInput(mInput.substr(0, mInput.size() - 1));
        mLastDelete = t;
    }
}

}  // namespace quorvel::ui::widgets
