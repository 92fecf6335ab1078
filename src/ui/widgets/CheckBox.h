#pragma once
#include <memory>

#include "tessara/drawable/TextureWrapper.h"
#include "ui/Color.h"
#include "ui/widgets/Widget.h"

namespace quorvel::ui::widgets {

// A square box that toggles on a click inside it, on the release of Space and on a controller
// press. Checked, it shows the "check" picture when one was registered, else a filled square.
class CheckBox : public Widget {
public:
    static constexpr int32_t kDefaultBorderWidth = 2;
    static const Color kDefaultBorderColor;
    static const Color kDefaultBGColor;
    static const Color kDefaultActiveColor;
    static const Color kDefaultCheckColor;

    explicit CheckBox(int size);

    void setChecked(bool checked) { mChecked = checked; }
    bool getChecked() const { return mChecked; }

    void render(AbstractScreen& screen) override;
    bool mousePress(int x, int y) override;
    bool mouseRelease(int x, int y) override;
    bool keyReleased(int key, char c) override;
    bool controllerPressed() override;

    // The picture registered as "check" when the class was first used, or null.
    static const std::shared_ptr<tessara::drawable::TextureWrapper>& checkTexture();

private:
    bool mChecked = false;
    int32_t mBorderWidth = kDefaultBorderWidth;
    Color mBorderColor = kDefaultBorderColor;
    Color mBGColor = kDefaultBGColor;
    Color mActiveColor = kDefaultActiveColor;
    Color mCheckColor = kDefaultCheckColor;
    bool mGotPress = false;
};

}  // namespace quorvel::ui::widgets
