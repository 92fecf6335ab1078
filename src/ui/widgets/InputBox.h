#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/widgets/Widget.h"

namespace quorvel::ui {
class Font;
}

namespace quorvel::ui::widgets {

// A one-line text entry: shows the end of the text that fits, a blinking caret after it while it
// has focus, deletes with Backspace (repeating while held). The text never grows beyond
// kMaxLength characters, even without a maximum of its own; only reaching its own maximum makes
// the box full.
class InputBox : public Widget {
public:
    static constexpr int32_t NO_MAX = -1;
    // The hard cap on the text, whatever the maximum: a held key cannot grow it without bound.
    static constexpr int32_t kMaxLength = 255;
    static constexpr int64_t kCursorBlinkRate = 250;
    static constexpr int64_t kDeleteRate = 100;
    // The extra wait before the first repeated deletion.
    static constexpr int64_t kDeleteDelay = 500;
    static constexpr int32_t kDefaultBorderWidth = 2;
    static constexpr Color kDefaultBorderColor{107, 47, 24};
    static constexpr Color kDefaultBGColor{198, 134, 33};
    static constexpr Color kDefaultTextColor{};

    // The font is shared, not owned. A maximum above kMaxLength counts as kMaxLength.
    InputBox(Font* font, int fontSize, int width, int maxChars);
    InputBox(Font* font, int fontSize, int width);

    // Room for the maximum number of capital Ms; nothing without a maximum.
    void sizeToMaxChars();
    void setInput(const std::optional<std::string>& s);
    const std::string& getInput() const { return mInput; }
    // The end of the text that is shown.
    const std::string& getDisplay() const { return mDisplay; }
    bool isCursorShowing() const { return mCursorShowing; }
    bool isDeleting() const { return mDeleting; }
    void setFocusNextOnFull(bool on) { mFocusNextOnFull = on; }
    void setFocusPreviousOnEmpty(bool on) { mFocusPreviousOnEmpty = on; }

    // Backspace starts deleting and returns false (not consumed); a character is appended.
    bool keyPressed(int key, char c) override;
    bool keyReleased(int key, char c) override;
    void lostFocus() override;
    bool mousePress(int x, int y) override;
    void render(AbstractScreen& screen) override;

    // The timers, polled at the end of every render.
    void processDelete(bool force);
    void processCursorBlink();

protected:
    // The effective maximum length.
    int32_t limit() const;
    // Recomputes the shown end of the text after it changed.
    void updateDisplay(bool appendedOnly);

    bool mDeleting = false;
    int64_t mLastDelete = 0;
    int64_t mLastCursorBlink = 0;
    Color mBorderColor = kDefaultBorderColor;
    Color mBGColor = kDefaultBGColor;
    Color mTextColor = kDefaultTextColor;
    Font* mFont;
    int32_t mFontSize;
    int32_t mMaxChars;
    int32_t mBorderWidth = kDefaultBorderWidth;
    std::string mInput;
    std::string mDisplay;
    bool mCursorShowing = false;
    bool mFocusNextOnFull = false;
    bool mFocusPreviousOnEmpty = false;
    // The room in pixels that mDisplay was fitted to; -1 before the first fit.
    int32_t mDisplayRoom = -1;
};

}  // namespace quorvel::ui::widgets
