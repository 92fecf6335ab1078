/*
 * Keeps a vertical scroll bar's value and its thumb position in step. Changes to the range, the
 * viewable count or the bounds rebuild the part rectangles through recalcSizes, which then places
 * the thumb from the value. Dragging works the other way, through recalcValueFromThumb. An arrow
 * press steps once and arms a timer; processClick, called at the end of each render, uses that
 * timer to repeat the step until mouseRelease clears it.
 */
#include "ui/widgets/ScrollBar.h"

#include <algorithm>

#include "tessara/TessaraConstants.h"
#include "ui/AbstractScreen.h"

namespace quorvel::ui::widgets {

namespace {
int64_t now() { return tessara::TessaraConstants::currentTimeMillis(); }
}  // namespace

// Each setter clamps the value against the others, and setSize goes through the overridden
// setBounds, so the rectangles are built for the final height.
ScrollBar::ScrollBar(int height) {
    setRange(1, 100);
    setViewableRange(1);
    setValue(1);
    setSize(kTrackWidth, height);
    setCanFocus(false);
}

void ScrollBar::setBounds(int x, int y, int w, int h) {
    Widget::setBounds(x, y, w, h);
    recalcSizes();
}

int ScrollBar::clampValue(int v) const {
    // With fewer values than rows the bounds cross; the first value is then the lowest.
    return std::max(mMinValue, std::min(v, lastValue()));
}

void ScrollBar::setViewableRange(int viewable) {
    mViewable = viewable;
    mValue = clampValue(mValue);
    recalcSizes();
}

void ScrollBar::setRange(int min, int max) {
    mMinValue = min;
    mMaxValue = max;
    mValue = clampValue(mValue);
    recalcSizes();
}

void ScrollBar::setValue(int value) {
    mValue = clampValue(value);
    recalcThumbFromValue();
}

void ScrollBar::recalcSizes() {
    const int w = mBounds.w, h = mBounds.h;
    mButtonUpRect.set(0, 0, w, kButtonHeight);
    mButtonDownRect.set(0, h - kButtonHeight, w, kButtonHeight);
    mTrackRect.set(0, kButtonHeight, kTrackWidth, h - 2 * kButtonHeight);
    // Example: with height 200, range 1..100 and 10 viewable, the track is 168 high, giving 1.68
    // pixels per value, so the thumb is int(16.8) = 16.
    const int count = mMaxValue - mMinValue + 1;
    int thumbHeight = std::max(MIN_THUMB_SIZE, mTrackRect.h);  // nothing to scroll: the whole track
    if (count > 0) {
        const float perValue = float(mTrackRect.h) / float(count);
        thumbHeight = std::max(MIN_THUMB_SIZE, int(float(mViewable) * perValue));
    }
    mThumbRect.set(1, mTrackRect.y, w - 2, thumbHeight);
    recalcThumbFromValue();
}

void ScrollBar::recalcThumbFromValue() {
    // Continuing the example, the travel is 168 - 16 = 152 over 90 steps, so value 46 gives offset
    // 45 * 152 / 90 = 76. The 64-bit product keeps large ranges from overflowing.
    const int travel = thumbTravel(), steps = valueSteps();
    int offset = 0;
    if (travel > 0 && steps > 0) offset = int(int64_t(mValue - mMinValue) * travel / steps);
    mThumbRect.y = mTrackRect.y + offset;
}

void ScrollBar::recalcValueFromThumb() {
    const int travel = thumbTravel(), steps = valueSteps();
    int value = mMinValue;
    // This inverts the thumb placement: an offset of 76 gives 1 + 76 * 90 / 152 = 46.
    if (travel > 0 && steps > 0) value = mMinValue + int(int64_t(mThumbRect.y - mTrackRect.y) * steps / travel);
    mValue = clampValue(value);
}

void ScrollBar::clickUp() {
    mValue = std::max(mMinValue, mValue - 1);
    recalcThumbFromValue();
    mClick = -1;
    // The first repeat waits the longer delay; after that, processClick steps every CLICK_RATE
    // while mClick stays set.
    mNextClick = now() + CLICK_DELAY;
}

void ScrollBar::clickDown() {
    mValue = clampValue(mValue + 1);
    recalcThumbFromValue();
    mClick = 1;
    mNextClick = now() + CLICK_DELAY;
}

void ScrollBar::pageUp() {
    // A page moves by the viewable count and is bounded like a single step.
    mValue = std::max(mMinValue, mValue - mViewable);
    recalcThumbFromValue();
}

void ScrollBar::pageDown() {
    mValue = clampValue(mValue + mViewable);
    recalcThumbFromValue();
}

void ScrollBar::processClick() {
    // Does nothing unless an arrow is held and its time has come; it runs only when called, which
    // here is once per render.
    if (mClick == 0 || now() <= mNextClick) return;
    const int value = clampValue(mValue + mClick);
    if (value != mValue) {
        mValue = value;
        recalcThumbFromValue();
    }
    mNextClick = now() + CLICK_RATE;
}

bool ScrollBar::mousePress(int x, int y) {
    const int lx = x - mBounds.x, ly = y - mBounds.y;
    if (mButtonUpRect.contains(lx, ly)) {
        mGotPress = ITEM_BUTTON_UP;
        clickUp();
        return true;
    }
    if (mButtonDownRect.contains(lx, ly)) {
        mGotPress = ITEM_BUTTON_DOWN;
        clickDown();
        return true;
    }
    if (mThumbRect.contains(lx, ly)) {
        mGotPress = ITEM_THUMB;
        // Stores where the pointer grabbed the thumb, so a drag keeps the thumb under the pointer
        // instead of jumping its top there.
        mPressY = ly - mThumbRect.y;
        return true;
    }
    // A track click above or below the thumb pages toward it and is not reported as consumed.
    if (mTrackRect.contains(lx, ly)) {
        if (ly < mThumbRect.y)
            pageUp();
        else if (ly > mThumbRect.y + mThumbRect.h)
            pageDown();
    }
    return false;
}

void ScrollBar::mouseMoved(int, int y) {
    if (mGotPress != ITEM_THUMB) return;
    const int top = mTrackRect.y;
    // When the thumb is taller than the track, the allowed range collapses to the top.
    const int bottom = std::max(top, mTrackRect.y + mTrackRect.h - mThumbRect.h);
    mThumbRect.y = std::clamp(y - mBounds.y - mPressY, top, bottom);
    recalcValueFromThumb();
}

bool ScrollBar::mouseRelease(int, int) {
    // Releasing anywhere ends the press; only an arrow press had a repeat to stop.
    if (mGotPress == ITEM_BUTTON_UP || mGotPress == ITEM_BUTTON_DOWN) mClick = 0;
    mGotPress = ITEM_NONE;
    return false;
}

void ScrollBar::render(AbstractScreen& screen) {
    const int x = mBounds.x, y = mBounds.y;
    screen.drawRect(x, y, mBounds.w, mBounds.h, mBorderColor);
    for (const Rectangle* r : {&mButtonUpRect, &mButtonDownRect, &mTrackRect})
        screen.drawRect(x + r->x + 1, y + r->y + 1, r->w - 2, r->h - 2, mBGColor);
    const int w = mBounds.w;
    {
        const Rectangle& r = mButtonUpRect;
        const int left = x + r.x, right = left + r.w, top = y + r.y, bottom = top + r.h;
        // Each arrow is drawn in the active colour while it is held.
        screen.drawTriangle(left + 2, bottom - 2, right - 2, bottom - 2, left + w / 2, top + 2,
                            mGotPress == ITEM_BUTTON_UP ? mActiveColor : mBorderColor);
    }
    {
        const Rectangle& r = mButtonDownRect;
        const int left = x + r.x, right = left + r.w, top = y + r.y, bottom = top + r.h;
        screen.drawTriangle(left + 2, top + 2, right - 2, top + 2, left + w / 2, bottom - 2,
                            mGotPress == ITEM_BUTTON_DOWN ? mActiveColor : mBorderColor);
    }
    screen.drawRect(x + mThumbRect.x, y + mThumbRect.y, mThumbRect.w, mThumbRect.h, mActiveColor);
    // Draws horizontal lines on every other row of the thumb.
    for (int k = 1; k < mThumbRect.h; k += 2)
        screen.drawRect(x + mThumbRect.x, y + mThumbRect.y + k, mThumbRect.w - 2, 1, mBorderColor);
    processClick();
}

}  // namespace quorvel::ui::widgets
