/*
 * Steps a program-wide pulse between 0 and 1 by elapsed milliseconds, turning back at either end,
 * and maps it onto value ranges or font scales.
 */
#include "ui/Throbber.h"

#include <algorithm>

#include "tessara/TessaraConstants.h"
#include "ui/Font.h"

namespace quorvel::ui {

float Throbber::mCurrentThrob = 0.0f;
int64_t Throbber::mLastThrob = 0;
int32_t Throbber::mDeltaThrob = 1;

void Throbber::processThrob() {
    int64_t now = tessara::TessaraConstants::currentTimeMillis();
    float v;
    if (mLastThrob == 0 || now < mLastThrob) {
        mDeltaThrob = 1;
        v = 0.0f;
    } else {
        // A half period takes the pulse from 0 to 1: with mThrobSpeed 1000, 100 ms moves it by
        // 0.2.
        float step = float(mDeltaThrob) * float(now - mLastThrob) / (float(mThrobSpeed) / 2.0f);
        v = mCurrentThrob + step;
        if (v > 1.0f) {
            // An overshoot turns back: from 0.9, a step of 0.3 lands at 0.8, now falling.
            v = 1.0f - (step - (1.0f - mCurrentThrob));
            mDeltaThrob = -1;
        } else if (v < 0.0f) {
            v = -step - mCurrentThrob;
            mDeltaThrob = 1;
        }
    }
    mLastThrob = now;
    // The clamp covers a step longer than a whole half period, such as 2.5 from 0.9, which would
    // otherwise give -1.4.
    mCurrentThrob = std::clamp(v, 0.0f, 1.0f);
}

float Throbber::scaleToThrob(float a, float b) { return a + (b - a) * mCurrentThrob; }

void Throbber::scaleToThrob(Font& font, int px1, int px2) {
    float h = float(font.getCharHeight());
    float s1 = float(px1) / h;
    float s2 = float(px2) / h;
    font.setScale(s1 + (s2 - s1) * mCurrentThrob);
}

void Throbber::reset() {
    mCurrentThrob = 0.0f;
    mLastThrob = 0;
    mDeltaThrob = 1;
}

}  // namespace quorvel::ui
