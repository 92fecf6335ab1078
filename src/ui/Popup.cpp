/*
 * Builds a dialog whose size and centring come from its background picture, places the buttons for
 * the chosen layout, then adds the title and text labels. Clicks and the intercepted Return and
 * Escape keys only set mActionTaken. The setters further down change the labels that already
 * exist.
 */
#include "ui/Popup.h"

#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"

namespace quorvel::ui {

using tessara::drawable::TextureManager;
using widgets::Button;
using widgets::Label;

Popup::Popup(Window* window, Font* font, const std::string& backgroundName, const std::string& title,
             const std::string& text, int buttons)
    : AbstractScreen(window, font), mBGTexture(TextureManager::getTexture(backgroundName)) {
    int w = mBGTexture ? mBGTexture->getWidth() : 0;
    int h = mBGTexture ? mBGTexture->getHeight() : 0;
    // Centres the popup in the bounds it holds before this call. For example, bounds 800 wide and
    // a picture 500 wide give x = (800 - 500) / 2 = 150.
    setBounds((mBounds.w - w) / 2, (mBounds.h - h) / 2, w, h);

    auto ok = std::make_unique<Button>("ok_off", "ok_on");
    auto cancel = std::make_unique<Button>("cancel_off", "cancel_on");
    ok->addListener(this);
    cancel->addListener(this);
    mButtonOk.reset(std::move(ok));
    mButtonCancel.reset(std::move(cancel));

    // Both buttons are always built, but only the ones added here are shown. Unknown layout values
    // fall to the default: OK alone, in the lower position.
    switch (buttons) {
        case BUTTONS_OK_CANCEL:
            mButtonOk.addTo(*this, kButtonX, kButton1Y);
            mButtonCancel.addTo(*this, kButtonX, kButton2Y);
            break;
        case BUTTONS_CANCEL_ONLY:
            mButtonCancel.addTo(*this, kButtonX, kButton2Y);
            break;
        case BUTTONS_NONE:
            // The text takes the column where the buttons would stand.
            mTitleRect.w += mButtonOk->getWidth() + 23;
            // The widening has to come before the labels are created below, because they take
            // their size from these rectangles.
            mTextRect.w += mButtonOk->getWidth() + 23;
            break;
        default:
            mButtonOk.addTo(*this, kButtonX, kButton2Y);
            break;
    }

    auto titleLabel = std::make_unique<Label>(font, mTitleFontSize, title, mTitleRect.w, mTitleRect.h);
    auto textLabel = std::make_unique<Label>(font, mTextFontSize, text, mTextRect.w, mTextRect.h);
    // The raw pointers are taken before ownership moves into the widget map, so the setters can
    // reach the labels later.
    mLabelTitle = titleLabel.get();
    mLabelText = textLabel.get();
    addWidget(std::move(titleLabel), mTitleRect.x, mTitleRect.y);
    addWidget(std::move(textLabel), mTextRect.x, mTextRect.y);
}

Popup::Popup(Window* window, Font* font, const std::string& title, const std::string& text, int buttons)
    : Popup(window, font, "popup_generic", title, text, buttons) {}

Popup::Popup(Window* window, Font* font, const std::string& title, const std::string& text)
    : Popup(window, font, title, text, BUTTONS_OK_CANCEL) {}

void Popup::buttonPressed(int id) {
    // The isOn test stops a button that was built but never placed from giving an answer.
    if (mButtonOk.isOn(*this) && id == mButtonOk->getID())
        mActionTaken = ACTION_OK;
    else if (mButtonCancel.isOn(*this) && id == mButtonCancel->getID())
        mActionTaken = ACTION_CANCEL;
}

bool Popup::interceptKeyPress(int key, char) {
    // This runs before the focused widget sees the key. Return and Escape therefore answer even
    // while an input box has focus, and any other key returns false and passes on.
    if (key == KEY_RETURN) {
        mActionTaken = ACTION_OK;
        return true;
    }
    if (key == KEY_ESCAPE) {
        mActionTaken = ACTION_CANCEL;
        return true;
    }
    return false;
}

void Popup::render(Window& window) {
    if (mBGTexture) mBGTexture->draw(window.getHeight(), float(mBounds.x), float(mBounds.y), 0.0f);
}

void Popup::setTitle(const std::string& title) { mLabelTitle->setText(title); }

void Popup::setMessage(const std::string& text) { mLabelText->setText(text); }

void Popup::setTitleFontSize(int size) {
    mTitleFontSize = size;
    // Equal minimum and maximum fix the label at one size. recalcText then lays the text out again
    // at that size.
    mLabelTitle->setMinFontSize(size);
    mLabelTitle->setMaxFontSize(size);
    mLabelTitle->recalcText();
}

void Popup::setTextFontSize(int size) {
    mTextFontSize = size;
    mLabelText->setMinFontSize(size);
    mLabelText->setMaxFontSize(size);
    mLabelText->recalcText();
}

void Popup::setTitleRect(int x, int y, int w, int h) {
    mTitleRect.set(x, y, w, h);
    mLabelTitle->setBounds(mTitleRect);
}

void Popup::setTextRect(int x, int y, int w, int h) {
    mTextRect.set(x, y, w, h);
    mLabelText->setBounds(mTextRect);
}

}  // namespace quorvel::ui
