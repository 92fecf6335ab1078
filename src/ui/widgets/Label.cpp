#include "ui/widgets/Label.h"

#include <algorithm>

#include "ui/AbstractScreen.h"

namespace quorvel::ui::widgets {

Label::Label(Font* font, int fontSize, Text text, int w, int h)
    : mFont(font), mSourceText(std::move(text)), mMinFontSize(fontSize), mMaxFontSize(fontSize) {
    mCanFocus = false;
    Widget::setBounds(0, 0, w, h);
    recalcText();
}

Label::Label(Font* font, int fontSize, const std::string& text) : Label(font, fontSize, std::nullopt, 0, 0) {
    sizeToText(text);
    setText(text);
}

Label::Label(Font* font, const std::string& text) : Label(font, 14, text) {}

void Label::setText(Text text) {
    mSourceText = std::move(text);
    recalcText();
}

void Label::setFontSize(int size) {
    mMinFontSize = size;
    mMaxFontSize = size;
    recalcText();
}

void Label::setFont(Font* font) {
    mFont = font;
    recalcText();
}

void Label::setBounds(const Rectangle& bounds) {
    Widget::setBounds(bounds);
    recalcText();
}

void Label::setBounds(int x, int y, int w, int h) {
    Widget::setBounds(x, y, w, h);
    recalcText();
}

void Label::sizeToText(const std::string&) {}

void Label::sizeToText() {
    if (mSourceText) sizeToText(*mSourceText);
}

void Label::setTextColors(const Color& text, const Color& mouseOver, const Color& mouseClick) {
    mTextColor = text;
    mMouseOverColor = mouseOver;
    mMouseClickColor = mouseClick;
}

void Label::setBGColors(const Color& border, const Color& background) {
    mBorderColor = border;
    mBGColor = background;
}

void Label::recalcText() {
    if (!mSourceText) {
        mText.reset();
        return;
    }
    mText = std::vector<std::string>{};
}

void Label::appendLines(const std::string&, std::vector<std::string>&) const {}

void Label::addListener(LabelListener* listener) { mListeners.push_back(listener); }

void Label::removerListener(LabelListener* listener) {
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end()) mListeners.erase(it);
}

void Label::fireLabelClicked() {
    std::vector<LabelListener*> listeners = mListeners;
    for (LabelListener* l : listeners) l->labelClicked(mID);
}

void Label::render(AbstractScreen&) {}

bool Label::mousePress(int, int) {
    if (!mEnabled) return false;
    mGotPress = true;
    if (mParent) mParent->focusOn(this);
    return true;
}

bool Label::mouseRelease(int x, int y) {
    bool click = mEnabled && mGotPress && mBounds.contains(x, y);
    mGotPress = false;
    if (click) fireLabelClicked();
    return false;
}

}  // namespace quorvel::ui::widgets
