#include "ui/widgets/ButtonText.h"

#include "ui/AbstractScreen.h"

namespace quorvel::ui::widgets {

ButtonText::ButtonText(const std::string& upTextureName, const std::string& downTextureName, const std::string& text,
                       Font* font, int fontSize)
    : Button(upTextureName, downTextureName), mFont(font), mFontSize(fontSize), mText(text) {}

void ButtonText::render(AbstractScreen& screen) { Button::render(screen); }

}  // namespace quorvel::ui::widgets
