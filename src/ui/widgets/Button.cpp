#include "ui/widgets/Button.h"

#include <algorithm>

#include "tessara/drawable/TextureManager.h"
#include "ui/AbstractScreen.h"
#include "ui/Throbber.h"

namespace quorvel::ui::widgets {

using tessara::drawable::TextureManager;

Button::Button(const std::string& upTextureName, const std::string& downTextureName)
    : mUpTexture(TextureManager::getTexture(upTextureName)), mDownTexture(TextureManager::getTexture(downTextureName)) {
    auto w = [](const Picture& p) { return p ? p->getWidth() : 0; };
    auto h = [](const Picture& p) { return p ? p->getHeight() : 0; };
    setSize(std::max(w(mUpTexture), w(mDownTexture)), std::max(h(mUpTexture), h(mDownTexture)));
    mCanFocus = false;
}

void Button::addListener(ButtonListener* listener) { mListeners.push_back(listener); }

void Button::removerListener(ButtonListener* listener) {
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end()) mListeners.erase(it);
}

void Button::fireButtonPressed() {
    // A listener may change the list, or take this button off its screen and drop it: the loop
    // works from copies taken before the first call and reads nothing of the button's own.
    const int id = mID;
    const std::vector<ButtonListener*> listeners = mListeners;
    for (ButtonListener* l : listeners) l->buttonPressed(id);
}

bool Button::mousePress(int, int) {
    mGotPress = true;
    return true;
}

bool Button::mouseRelease(int x, int y) {
    if (!mGotPress) return false;
    // Up before the listeners run: a listener may take the button off its screen.
    mGotPress = false;
    if (mBounds.contains(x, y)) fireButtonPressed();
    return true;
}

void Button::render(AbstractScreen& screen) {
    const Picture& t = mGotPress ? mDownTexture : mUpTexture;
    if (!t) return;
    int tw = t->getWidth(), th = t->getHeight();
    int dx = (mBounds.w - tw) / 2, dy = (mBounds.h - th) / 2;
    if (!mThrobbing) {
        screen.drawTexture(*t, mBounds.x + dx, mBounds.y + dy);
    } else {
        int g = int(Throbber::getCurrentThrob() * 4.0f);
        screen.drawTexture(*t, mBounds.x - g + dx, mBounds.y - g + dy, tw + 2 * g, th + 2 * g);
    }
}

}  // namespace quorvel::ui::widgets
