#pragma once
#include <string>

#include "ui/Color.h"
#include "ui/widgets/Button.h"

namespace quorvel::ui {
class Font;
}

namespace quorvel::ui::widgets {

// A button with a caption centred in its caption area, cut from the end until it fits.
class ButtonText : public Button {
public:
    static constexpr Rectangle kDefaultTextRect{10, 68, 144, 18};
    static constexpr Color kDefaultTextColor{128, 29, 4};

    // The font is shared, not owned.
    ButtonText(const std::string& upTextureName, const std::string& downTextureName, const std::string& text,
               Font* font, int fontSize);

    void setText(const std::string& text) { mText = text; }
    const std::string& getText() const { return mText; }

    void render(AbstractScreen& screen) override;

protected:
    Font* mFont;
    int32_t mFontSize;
    std::string mText;
    Rectangle mTextRect = kDefaultTextRect;
    Color mTextColor = kDefaultTextColor;
};

}  // namespace quorvel::ui::widgets
