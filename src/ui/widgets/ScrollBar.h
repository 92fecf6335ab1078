#pragma once
#include <cstdint>

#include "ui/Color.h"
#include "ui/Rectangle.h"
#include "ui/widgets/Widget.h"

namespace quorvel::ui::widgets {

// A vertical scroll bar: arrow buttons at both ends, a track and a draggable thumb. The value is
// the first visible one of a range of which `viewable` values show at once; it stays within
// min .. max - viewable + 1. A held arrow steps at once, after 500 ms, then every 50 ms.
//
// The thumb moves over the track less its own height, so the last value puts its bottom on the
// track's end even when the thumb is held at its minimum size; with nothing to scroll, or a track
// shorter than the thumb, it stands at the top of the track.
class ScrollBar : public Widget {
public:
    static constexpr int64_t CLICK_DELAY = 500;
    static constexpr int64_t CLICK_RATE = 50;
    static constexpr int32_t MIN_THUMB_SIZE = 8;
    static constexpr int32_t ITEM_NONE = 0;
    static constexpr int32_t ITEM_BUTTON_UP = 1;
    static constexpr int32_t ITEM_BUTTON_DOWN = 2;
    static constexpr int32_t ITEM_THUMB = 3;
    static constexpr int32_t kButtonHeight = 16;
    static constexpr int32_t kTrackWidth = 16;

    explicit ScrollBar(int height);

    using Widget::setBounds;
    void setBounds(int x, int y, int w, int h) override;
    void setViewableRange(int viewable);
    void setRange(int min, int max);
    void setValue(int value);
    int getViewableRange() const { return mViewable; }
    int getValue() const { return mValue; }
    int getMinValue() const { return mMinValue; }
    int getMaxValue() const { return mMaxValue; }

    void render(AbstractScreen& screen) override;
    bool mousePress(int x, int y) override;
    void mouseMoved(int x, int y) override;
    bool mouseRelease(int x, int y) override;

    void clickUp();
    void clickDown();
    void pageUp();
    void pageDown();
    // The held arrow's repeat, polled once per frame.
    void processClick();
    void recalcSizes();
    void recalcThumbFromValue();
    void recalcValueFromThumb();

    // Parts relative to the bar's top-left corner.
    const Rectangle& getButtonUpRect() const { return mButtonUpRect; }
    const Rectangle& getButtonDownRect() const { return mButtonDownRect; }
    const Rectangle& getThumbRect() const { return mThumbRect; }
    const Rectangle& getTrackRect() const { return mTrackRect; }
    int getHeldItem() const { return mGotPress; }

private:
    // The highest first value; below the lowest when the range holds fewer values than shown.
    int lastValue() const { return mMaxValue - mViewable + 1; }
    int clampValue(int v) const;
    // How far the thumb can travel, and over how many values.
    int thumbTravel() const { return mTrackRect.h - mThumbRect.h; }
    int valueSteps() const { return lastValue() - mMinValue; }

    int64_t mNextClick = 0;
    Color mBGColor{243, 229, 149, 255};
    Color mBorderColor{107, 47, 24, 255};
    Color mActiveColor{189, 28, 0, 255};
    Rectangle mButtonUpRect;
    Rectangle mButtonDownRect;
    Rectangle mThumbRect;
    Rectangle mTrackRect;
    int32_t mMinValue = 1;
    int32_t mMaxValue = 100;
    int32_t mViewable = 1;
    int32_t mValue = 1;
    int32_t mGotPress = ITEM_NONE;
    int32_t mPressY = 0;
    int32_t mClick = 0;
};

}  // namespace quorvel::ui::widgets
