#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/widgets/LabelListener.h"
#include "ui/widgets/Widget.h"

namespace quorvel::ui {
class Font;
}

namespace quorvel::ui::widgets {

// Text in a box: the source text is wrapped into lines that fit the width (measured at the
// minimum font size), aligned horizontally and vertically, optionally on a border and background.
// A line feed starts a paragraph; lines break only between words, and after a backslash or a slash.
// Font sizes are pixel heights.
class Label : public Widget {
public:
    using Text = std::optional<std::string>;

    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;
    static constexpr int TOP = 2;
    static constexpr int BOTTOM = 3;
    static constexpr int CENTER = 4;

    static constexpr Color kDefaultTextColor{128, 29, 4};
    static constexpr Color kDefaultBGColor{243, 229, 149};
    static constexpr Color kDefaultBorderColor{107, 47, 24};

    // The font is shared, not owned; it must be set for any text to be wrapped.
    Label(Font* font, int fontSize, Text text, int w, int h);
    // Sized to the text, measured as one line.
    Label(Font* font, int fontSize, const std::string& text);
    // At the pixel height the font's current scale gives.
    Label(Font* font, const std::string& text);

    void setText(Text text);
    const Text& getSourceText() const { return mSourceText; }
    // The wrapped lines; none exactly when there is no source text.
    const std::optional<std::vector<std::string>>& getLines() const { return mText; }
    void setFontSize(int size);
    void setFont(Font* font);
    Font* getFont() const { return mFont; }

    void setBounds(const Rectangle& bounds) override;
    void setBounds(int x, int y, int w, int h) override;
    using Widget::setBounds;

    void sizeToText(const std::string& text);
    void sizeToText();

    // These take effect at the next wrap or draw.
    void setMinFontSize(int size) { mMinFontSize = size; }
    void setMaxFontSize(int size) { mMaxFontSize = size; }
    int getMinFontSize() const { return mMinFontSize; }
    int getMaxFontSize() const { return mMaxFontSize; }
    void setHorizontalAlign(int align) { mHorizontalAlign = align; }
    void setVerticalAlign(int align) { mVerticalAlign = align; }
    int getHorizontalAlign() const { return mHorizontalAlign; }
    int getVerticalAlign() const { return mVerticalAlign; }
    void setThrobbing(bool throbbing) { mThrobbing = throbbing; }
    bool getThrobbing() const { return mThrobbing; }
    void setPadding(int padding) { mPadding = padding; }
    void setBorderWidth(int width) { mBorderWidth = width; }
    void setOpaque(bool opaque) { mOpaque = opaque; }
    void setTextColor(const Color& c) { mTextColor = c; }
    void setTextColors(const Color& text, const Color& mouseOver, const Color& mouseClick);
    void setMouseOverColor(const Color& c) { mMouseOverColor = c; }
    void setMouseClickColor(const Color& c) { mMouseClickColor = c; }
    void setBorderColor(const Color& c) { mBorderColor = c; }
    void setBGColor(const Color& c) { mBGColor = c; }
    void setBGColors(const Color& border, const Color& background);
    const Color& getTextColor() const { return mTextColor; }

    // Wraps the source text into lines.
    void recalcText();

    // Listeners are not owned; a listener must outlive its registration.
    void addListener(LabelListener* listener);
    void removerListener(LabelListener* listener);
    void fireLabelClicked();

    void render(AbstractScreen& screen) override;
    // An enabled label consumes presses but never releases, so a click on it still lets a
    // screen go on.
    bool mousePress(int x, int y) override;
    bool mouseRelease(int x, int y) override;
    void mouseEnter(int /*x*/, int /*y*/) override { mHasMouse = true; }
    void mouseExit(int /*x*/, int /*y*/) override { mHasMouse = false; }

protected:
    void appendLines(const std::string& paragraph, std::vector<std::string>& lines) const;

    bool mOpaque = false;
    std::vector<LabelListener*> mListeners;
    Font* mFont;
    Text mSourceText;
    std::optional<std::vector<std::string>> mText;
    Color mBGColor = kDefaultBGColor;
    Color mBorderColor = kDefaultBorderColor;
    Color mTextColor = kDefaultTextColor;
    Color mMouseOverColor = kDefaultTextColor;
    Color mMouseClickColor = kDefaultTextColor;
    int32_t mMinFontSize = 14;
    int32_t mMaxFontSize = 14;
    int32_t mVerticalAlign = TOP;
    int32_t mHorizontalAlign = LEFT;
    int32_t mBorderWidth = 0;
    int32_t mPadding = 0;
    bool mThrobbing = false;
    bool mHasMouse = false;
    bool mGotPress = false;
};

}  // namespace quorvel::ui::widgets
