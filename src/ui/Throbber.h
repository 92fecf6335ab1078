#pragma once
#include <cstdint>

namespace quorvel::ui {

class Font;

// The one program-wide pulse that animates highlights: 0 -> 1 -> 0 over mThrobSpeed milliseconds,
// advanced once per frame from the millisecond clock.
class Throbber {
public:
    Throbber() = delete;

    // Advances the pulse; called once per frame after the frame is drawn. A clock set back
    // restarts the pulse at 0, rising.
    static void processThrob();
    static float getCurrentThrob() { return mCurrentThrob; }
    // a + (b - a) x pulse.
    static float scaleToThrob(float a, float b);
    // Sets the font's scale so that text swells between the pixel heights px1 and px2.
    static void scaleToThrob(Font& font, int px1, int px2);

    // Back to the state at program start (for tests).
    static void reset();

    static constexpr int32_t mThrobSpeed = 1000;

private:
    static float mCurrentThrob;
    static int64_t mLastThrob;
    static int32_t mDeltaThrob;
};

}  // namespace quorvel::ui
