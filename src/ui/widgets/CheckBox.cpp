/*
 * A square toggle box. A press marks the box and takes focus, and a release inside it after that
 * press flips the state. Space or a controller press flips it at once. Drawing goes border, then
 * fill, then the check mark.
 */
#include "ui/widgets/CheckBox.h"

#include "tessara/drawable/TextureManager.h"
#include "ui/AbstractScreen.h"

namespace quorvel::ui::widgets {

const Color CheckBox::kDefaultBorderColor(107, 47, 24);
const Color CheckBox::kDefaultBGColor(243, 229, 149);
const Color CheckBox::kDefaultActiveColor(128, 128, 128);
const Color CheckBox::kDefaultCheckColor(189, 28, 0);

// The box is square: size pixels on each side.
CheckBox::CheckBox(int size) { setBounds(0, 0, size, size); }

const std::shared_ptr<tessara::drawable::TextureWrapper>& CheckBox::checkTexture() {
    using tessara::drawable::TextureManager;
    // The lookup runs only on the first call, and every later call returns that result. A "check"
    // picture registered after that is never seen.
    static const std::shared_ptr<tessara::drawable::TextureWrapper> texture =
        TextureManager::contains("check") ? TextureManager::getTexture("check") : nullptr;
    return texture;
}

bool CheckBox::mousePress(int, int) {
    mGotPress = true;
    if (mParent) mParent->focusOn(this);
    return true;
}

bool CheckBox::mouseRelease(int x, int y) {
    // Toggles only when the press also landed on this box. A release inside the box with no press
    // before it changes nothing.
    const bool toggled = mGotPress && contains(x, y);
    if (toggled) mChecked = !mChecked;
    mGotPress = false;
    return toggled;
}

bool CheckBox::keyReleased(int key, char) {
    if (key != AbstractScreen::KEY_SPACE) return false;
    mChecked = !mChecked;
    return true;
}

bool CheckBox::controllerPressed() {
    mChecked = !mChecked;
    return true;
}

void CheckBox::render(AbstractScreen& screen) {
    const int x = mBounds.x, y = mBounds.y, w = mBounds.w, h = mBounds.h, b = mBorderWidth;
    screen.drawRect(x, y, w, h, mBorderColor);
    // The fill uses the active colour while the press is held.
    screen.drawRect(x + b, y + b, w - 2 * b, h - 2 * b, mGotPress ? mActiveColor : mBGColor);
    if (!mChecked) return;
    // The picture is drawn at the box's top-left corner. Without it, the box falls back to a
    // square inset by two border widths.
    if (const auto& check = checkTexture())
        screen.drawBlendedTexture(*check, x, y);
    else
        screen.drawRect(x + 2 * b, y + 2 * b, w - 4 * b, h - 4 * b, mCheckColor);
}

}  // namespace quorvel::ui::widgets
