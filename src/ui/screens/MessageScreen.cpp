/*
 * Builds the shared journal page. The constructor sets the generic background with quit button,
 * score and logo, turns every continue input off for subclasses to enable, and adds a message
 * label sized to the inner text area. The setters forward to that label or reload the
 * illustration. render layers the base screen, the frame, the illustration and the text box.
 */
#include "ui/screens/MessageScreen.h"

#include "tessara/drawable/TextureManager.h"

namespace quorvel::ui::screens {

using tessara::drawable::TextureManager;
using widgets::Label;

MessageScreen::MessageScreen(Window* window, Font* font, const std::string& message,
                             const std::string& illustrationName)
    : Screen(window, font, "generic_bg") {
    setHasQuitButton(true);
    setHasScore(true);
    setHasLogo(true);
    setContinueOnAnyKey(false);
    setContinueOnMouseClick(false);
    setContinueOnControllerPress(false);
    auto label = std::make_unique<Label>(font, kDefaultFontSize, message, kTextRect.w, kTextRect.h);
    label->setTextColor(kColorText);
    // The raw pointer is taken before the unique_ptr is moved into the widget map, which then owns
    // the label.
    mLabelMessage = label.get();
    addWidget(std::move(label), kTextRect.x, kTextRect.y);
    mIllo = TextureManager::getTexture(illustrationName);
}

MessageScreen::MessageScreen(Window* window, Font* font, const std::string& message)
    : MessageScreen(window, font, message, kGenericIllo) {}

void MessageScreen::setMessage(const std::string& message) { mLabelMessage->setText(message); }

void MessageScreen::setFontSize(int size) { mLabelMessage->setFontSize(size); }

void MessageScreen::setHorizontalAlign(int align) { mLabelMessage->setHorizontalAlign(align); }

void MessageScreen::setVerticalAlign(int align) { mLabelMessage->setVerticalAlign(align); }

void MessageScreen::setIllo(const std::string& name) { mIllo = TextureManager::getTexture(name); }

void MessageScreen::drawPicture(const std::string& name, int x, int y) {
    if (auto picture = TextureManager::getTexture(name)) drawBlendedTexture(*picture, x, y);
}

void MessageScreen::render(Window& window) {
    // The order sets the layering: the frame under the illustration at the same corner, and the
    // text box picture last.
    Screen::render(window);
    drawPicture("illo_bg", kIlloX, kIlloY);
    if (mIllo) drawBlendedTexture(*mIllo, kIlloX, kIlloY);
    drawPicture("journal_box", kTextBoxRect.x, kTextBoxRect.y);
}

}  // namespace quorvel::ui::screens
