#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/ButtonListener.h"
#include "ui/widgets/Widget.h"

namespace quorvel::tessara::drawable {
class TextureWrapper;
}

namespace quorvel::ui::widgets {

// A push button drawn with one picture while up and another while held down. It works by mouse
// only (never takes focus) and can pulse in size. A picture that is not registered draws nothing
// and takes no room.
class Button : public Widget {
public:
    using Picture = std::shared_ptr<tessara::drawable::TextureWrapper>;

    Button(const std::string& upTextureName, const std::string& downTextureName);

    // Listeners are not owned; a listener must outlive its registration.
    void addListener(ButtonListener* listener);
    void removerListener(ButtonListener* listener);
    void setThrobbing(bool throbbing) { mThrobbing = throbbing; }
    bool getThrobbing() const { return mThrobbing; }
    bool isPressed() const { return mGotPress; }
    void fireButtonPressed();

    bool mousePress(int x, int y) override;
    bool mouseRelease(int x, int y) override;
    void render(AbstractScreen& screen) override;

protected:
    bool mThrobbing = false;
    std::vector<ButtonListener*> mListeners;
    Picture mUpTexture;
    Picture mDownTexture;
    bool mGotPress = false;
};

}  // namespace quorvel::ui::widgets
