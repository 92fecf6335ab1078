#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Rectangle.h"
#include "ui/Screen.h"

namespace quorvel::ui::screens {

// The credits: the game's title and its makers scroll up through a clipped rectangle, then the
// page goes on by itself once every line has left it at the top.
class CreditsScreen : public Screen {
public:
    static constexpr Rectangle kCreditRect{20, 20, 560, 560};
    // Pixels per millisecond of the game clock.
    static constexpr double kScrollSpeed = 0.05;
    static constexpr int kTitleSize = 32;
    static constexpr int kSubTitleSize = 28;
    static constexpr int kSectionTitleSize = 30;
    static constexpr int kSectionTextSize = 24;
    static constexpr Color kColorText{128, 29, 4};
    static constexpr Color kColorTitle{255, 255, 255};
    // The titles' rim: its colour and its reach round each letter, in pixels.
    static constexpr Color kColorTitleOutline{58, 20, 6};
    static constexpr int kTitleOutline = 2;
    static constexpr const char* kGameTitle = "Quorvel";
    static constexpr const char* kSubTitle = "by the Quorvel Project";
    static constexpr std::array<const char*, 3> kCreditTitles = {"Game Design", "Art and Sound", "Testing"};
    static const std::array<std::vector<std::string>, 3> kCreditContents;

    CreditsScreen(Window* window, Font* font);

    using Screen::render;

    // Draws one line whose top is at y, centred in the credits rectangle, when it lies inside the
    // window (0 < y < window height).
    void drawLine(Window& window, const std::string& text, int y, bool isTitle);
    // Moves the list up by the whole pixels due since the last step; fractions wait.
    void scroll(int64_t now);

    int getLocation() const { return mLocation; }
    bool getAnyDrawn() const { return mAnyDrawn; }

protected:
    void render(Window& window) override;

private:
    void startClip();

    bool mAnyDrawn = false;
    // Game-clock time of the last scroll step; 0 before the first frame.
    int64_t mLastScroll = 0;
    // Top of the first line, in window pixels.
    int mLocation = kCreditRect.y + kCreditRect.h;
};

}  // namespace quorvel::ui::screens
