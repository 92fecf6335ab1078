/*
 * Checks three small UI value types against worked numbers: Color's integer and float constructors
 * and its printed form, Rectangle's point and rectangle containment and intersection, including
 * coordinates whose sums pass 32 bits, and the shared Throbber pulse as a ManualClock moves
 * forward and back. The Throbber test resets the static pulse state before and after itself,
 * because its value carries from one call to the next.
 */
#include <gtest/gtest.h>

#include "support/UiTestSupport.h"
#include "ui/Color.h"
#include "ui/Rectangle.h"
#include "ui/Throbber.h"

namespace uitest {
namespace {

using quorvel::ui::Color;
using quorvel::ui::Rectangle;
using quorvel::ui::Throbber;

TEST(Color, IntegerFormsDivideBy255AndPrintTruncated) {
    // Integer channels are divided by 255, and alpha defaults to 255, which is 1.0.
    Color c(128, 29, 4);
    EXPECT_FLOAT_EQ(c.r, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_EQ(c.toString(), "Color[128, 29, 4, 255]");
    // 0.5 × 255 = 127.5 prints as 127, because the printed form truncates rather than rounds.
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).toString(), "Color[255, 127, 0, 255]");
    EXPECT_EQ(Color().toString(), "Color[255, 255, 255, 255]");
    Color d;
    d.set(10, 20, 30, 40);
    EXPECT_EQ(d.toString(), "Color[10, 20, 30, 40]");
}

TEST(Rectangle, ContainsAllFourEdges) {
    // Spans x and y from 10 to 15 with both edges inside: (15, 15) is in, while (16, 10) and (12,
    // 16) are out.
    Rectangle r(10, 10, 5, 5);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{15, 15, true}, {10, 10, true}, {16, 10, false}, {9, 12, false}, {12, 16, false}, {12, 9, false}};
    for (const Case& c : cases) EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    // Sums that would overflow 32 bits do not wrap around.
    EXPECT_TRUE(Rectangle(2'000'000'000, 0, 2'000'000'000, 1).contains(2'100'000'000, 0));
}

TEST(Rectangle, IntersectsAndHoldsRectangles) {
    const Rectangle r(10, 10, 20, 10);
    // r covers x 10 to 30 and y 10 to 20, and the other covers x 0 to 15 and y 15 to 115, so the
    // overlap is x 10 to 15 and y 15 to 20.
    EXPECT_EQ(r.intersect(Rectangle(0, 15, 15, 100)), Rectangle(10, 15, 5, 5));
    EXPECT_EQ(r.intersect(Rectangle(12, 12, 3, 3)), Rectangle(12, 12, 3, 3));
    EXPECT_TRUE(r.intersect(Rectangle(30, 10, 5, 5)).isEmpty());  // only touching
    EXPECT_TRUE(r.intersect(Rectangle(0, 0, 5, 5)).isEmpty());
    EXPECT_TRUE(r.contains(r));
    // 12 + 18 = 30 lands exactly on r's far edge and counts as inside; 12 + 19 = 31 does not.
    EXPECT_TRUE(r.contains(Rectangle(12, 12, 18, 8)));
    EXPECT_FALSE(r.contains(Rectangle(12, 12, 19, 8)));
    EXPECT_FALSE(r.contains(Rectangle(9, 12, 2, 2)));
    // Far edges past 32 bits neither wrap around nor pass for inside.
    EXPECT_FALSE(r.contains(Rectangle(12, 12, 2'147'483'000, 2)));
    // The first far edge is 4,000,000,000, which is past int range, yet the overlap is still the
    // whole second rectangle.
    EXPECT_EQ(Rectangle(2'000'000'000, 0, 2'000'000'000, 1).intersect(Rectangle(2'100'000'000, 0, 5, 1)),
              Rectangle(2'100'000'000, 0, 5, 1));
}

TEST(Throbber, RisesFallsReflectsAndRestartsWhenTheClockGoesBack) {
    ManualClock clock;
    // The pulse state is static and shared by every caller, so it is cleared first.
    Throbber::reset();
    struct Step {
        int64_t advance;  // ms since the previous call
        float value;
        const char* what;
    } steps[] = {
        {0, 0.0f, "first call"},
        {100, 0.2f, "rising"},
        {300, 0.8f, "rising"},
        {100, 1.0f, "exactly 1 does not turn"},
        {100, 0.8f, "falling"},
        {300, 0.2f, "falling"},
        {200, 0.2f, "reflected at 0"},
        {350, 0.9f, "rising again"},
        {100, 0.9f, "reflected at 1"},
        {100, 0.7f, "and falling"},
        {2000, 1.0f, "a long frame ends at a bound"},
    };
    // Each 100 ms moves the value by 0.2, so one swing from 0 to 1 takes 500 ms. Overshoot is
    // folded back: 0.2 falling for 200 ms gives -0.2, which is reflected to 0.2. The 2000 ms frame
    // would fold back several times, yet it is expected to end on the bound 1.0.
    for (const Step& s : steps) {
        clock.advance(s.advance);
        Throbber::processThrob();
        EXPECT_NEAR(Throbber::getCurrentThrob(), s.value, 1e-4) << s.what;
    }
    clock.advance(-5000);  // a popup closed: the clock was set back
    Throbber::processThrob();
    // Going back in time restarts the pulse at 0, and the next 100 ms rises to 0.2, as at the
    // start.
    EXPECT_EQ(Throbber::getCurrentThrob(), 0.0f);
    clock.advance(100);
    Throbber::processThrob();
    EXPECT_NEAR(Throbber::getCurrentThrob(), 0.2f, 1e-4);
    // At throb 0.2, 10 + (20 - 10) × 0.2 = 12.
    EXPECT_NEAR(Throbber::scaleToThrob(10.0f, 20.0f), 12.0f, 1e-3);

    auto font = blockFont(40, 10);
    Throbber::scaleToThrob(*font, 20, 30);  // 0.5 + (0.75 - 0.5) x 0.2
    EXPECT_NEAR(font->getScale(), 0.55f, 1e-5);
    Throbber::reset();
}

}  // namespace
}  // namespace uitest
