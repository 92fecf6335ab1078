#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/AbstractScreen.h"
#include "ui/WidgetSlot.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonListener.h"
#include "ui/widgets/Label.h"

namespace quorvel::tessara::drawable {
class TextureWrapper;
}

namespace quorvel::ui {

// A modal dialog centred on the window at the size of its background picture: a title, a text
// block and up to two buttons (OK, Cancel). It records the answer; the application polls it each
// frame and closes the popup. Return answers OK and Escape cancels, whatever has focus.
class Popup : public AbstractScreen, public widgets::ButtonListener {
public:
    static constexpr int32_t ACTION_NONE = 0;
    static constexpr int32_t ACTION_OK = 1;
    static constexpr int32_t ACTION_CANCEL = 2;
    static constexpr int32_t ACTION_USER = 10;

    static constexpr int32_t BUTTONS_NONE = 0;
    static constexpr int32_t BUTTONS_OK_ONLY = 1;
    static constexpr int32_t BUTTONS_CANCEL_ONLY = 2;
    static constexpr int32_t BUTTONS_OK_CANCEL = 3;

    static constexpr int kButtonX = 423;
    static constexpr int kButton1Y = 21;
    static constexpr int kButton2Y = 124;
    static constexpr int kDefaultTitleFontSize = 26;
    static constexpr int kDefaultTextFontSize = 16;
    static constexpr Rectangle kDefaultTitleRect{22, 21, 400, 30};
    static constexpr Rectangle kDefaultTextRect{22, 51, 400, 200};

    // A background that is not registered leaves the popup 0 x 0 in the window's centre.
    Popup(Window* window, Font* font, const std::string& backgroundName, const std::string& title,
          const std::string& text, int buttons);
    // On "popup_generic".
    Popup(Window* window, Font* font, const std::string& title, const std::string& text, int buttons);
    // On "popup_generic" with OK and Cancel.
    Popup(Window* window, Font* font, const std::string& title, const std::string& text);

    using AbstractScreen::render;

    int getActionTaken() const { return mActionTaken; }
    void dismiss() { mActionTaken = ACTION_OK; }
    void dismiss(bool cancelled) { mActionTaken = cancelled ? ACTION_CANCEL : ACTION_OK; }
    void buttonPressed(int id) override;

    void setTitle(const std::string& title);
    void setMessage(const std::string& text);
    void setTitleFontSize(int size);
    void setTextFontSize(int size);
    void setMessageFontSize(int size) { setTextFontSize(size); }
    void setTitleRect(int x, int y, int w, int h);
    void setTextRect(int x, int y, int w, int h);
    const Rectangle& getTitleRect() const { return mTitleRect; }
    const Rectangle& getTextRect() const { return mTextRect; }

    // The parts, for derived popups and tests.
    widgets::Button* getOkButton() const { return mButtonOk.get(); }
    widgets::Button* getCancelButton() const { return mButtonCancel.get(); }
    widgets::Label* getTitleLabel() const { return mLabelTitle; }
    widgets::Label* getTextLabel() const { return mLabelText; }

protected:
    void render(Window& window) override;
    bool interceptKeyPress(int key, char c) override;

    std::shared_ptr<TextureWrapper> mBGTexture;
    int32_t mActionTaken = ACTION_NONE;
    // Owned by the popup's widget map.
    widgets::Label* mLabelTitle = nullptr;
    widgets::Label* mLabelText = nullptr;
    WidgetSlot<widgets::Button> mButtonOk;
    WidgetSlot<widgets::Button> mButtonCancel;
    int32_t mTitleFontSize = kDefaultTitleFontSize;
    int32_t mTextFontSize = kDefaultTextFontSize;
    Rectangle mTitleRect = kDefaultTitleRect;
    Rectangle mTextRect = kDefaultTextRect;
};

}  // namespace quorvel::ui
