/*
 * Draws the button as usual and then lays its caption over it at the set pixel height. The caption
 * is cut from the end until it fits the caption area, centred in that area, and the font's scale
 * is put back afterwards.
 */
#include "ui/widgets/ButtonText.h"

#include "ui/AbstractScreen.h"
#include "ui/Font.h"

namespace quorvel::ui::widgets {

ButtonText::ButtonText(const std::string& upTextureName, const std::string& downTextureName, const std::string& text,
                       Font* font, int fontSize)
    : Button(upTextureName, downTextureName), mFont(font), mFontSize(fontSize), mText(text) {}

void ButtonText::render(AbstractScreen& screen) {
    Button::render(screen);
    if (!mFont) return;
    mFont->setScaleByPixelHeight(mFontSize);
    // The trimming works on a copy, and one character always stays even if it is still too wide.
    std::string s = mText;
    while (s.size() > 1 && mFont->getWidth(s) > mTextRect.w) s.pop_back();
    int x = mBounds.x + mTextRect.x + (mTextRect.w - mFont->getWidth(s)) / 2;
    // y is a baseline: the bottom of the caption area, raised by half of the height the text
    // leaves free.
    int y = mBounds.y + mTextRect.y + mTextRect.h - (mTextRect.h - mFont->getHeight()) / 2;
    screen.drawText(*mFont, s, x, y, mTextColor);
    mFont->resetScale();
}

}  // namespace quorvel::ui::widgets
