#pragma once
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Rectangle.h"
#include "ui/Screen.h"
#include "ui/widgets/Label.h"

namespace quorvel::ui::screens {

// The journal page shown between levels: an illustration in a parchment frame, a text box below
// it with the message, the logo, the total score and the quit button. Death, level-loading and
// level-results pages fill it.
class MessageScreen : public Screen {
public:
    static constexpr Color kColorText{128, 29, 4};
    static constexpr int kIlloX = 203;
    static constexpr int kIlloY = 52;
    static constexpr Rectangle kTextBoxRect{74, 330, 450, 194};
    // The box picture's border (its dark rim and bevel), in pixels.
    static constexpr int kTextBoxBorder = 7;
    // The message keeps clear of the border by the border's width on every side.
    static constexpr Rectangle kTextRect{kTextBoxRect.x + 2 * kTextBoxBorder, kTextBoxRect.y + 2 * kTextBoxBorder,
                                         kTextBoxRect.w - 4 * kTextBoxBorder, kTextBoxRect.h - 4 * kTextBoxBorder};
    static constexpr int kDefaultFontSize = 14;
    static constexpr const char* kGenericIllo = "illo_generic";

    // Pictures that are not registered are not drawn.
    MessageScreen(Window* window, Font* font, const std::string& message, const std::string& illustrationName);
    MessageScreen(Window* window, Font* font, const std::string& message);

    using Screen::render;

    void setMessage(const std::string& message);
    void setFontSize(int size);
    // Label alignment codes (Label::CENTER and the others).
    void setHorizontalAlign(int align);
    void setVerticalAlign(int align);
    void setIllo(const std::string& name);

    widgets::Label& getMessageLabel() const { return *mLabelMessage; }
    // The illustration drawn in the frame, null when its name is not registered.
    const std::shared_ptr<TextureWrapper>& getIllo() const { return mIllo; }

protected:
    void render(Window& window) override;

    // Draws a registered picture with its top-left corner at (x, y), blended; nothing when the
    // name is not registered.
    void drawPicture(const std::string& name, int x, int y);

    std::shared_ptr<TextureWrapper> mIllo;
    // Owned by the screen's widget map.
    widgets::Label* mLabelMessage = nullptr;
};

}  // namespace quorvel::ui::screens
