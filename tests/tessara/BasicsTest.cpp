/*
 * Unit tests for small tessara pieces: Point equality and hashing, SortedList ordering and the
 * operations it refuses, the millisecond clock built on util::Timer, the weighting of getRandom,
 * and transition names.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "tessara/SortedList.h"
#include "tessara/TessaraConstants.h"
#include "tessara/util/Point.h"
#include "util/Timer.h"

using namespace quorvel;
using namespace quorvel::tessara;

namespace {
struct Item {
    int key;
    char tag;
    // The tag takes part in equality, so items with equal keys stay distinguishable.
    bool operator==(const Item& o) const { return key == o.key && tag == o.tag; }
};
// The key difference gives the sign the comparator needs: negative, zero or positive.
int byKey(const Item& a, const Item& b) { return a.key - b.key; }
}  // namespace

TEST(Point, EqualityAndHash) {
    EXPECT_EQ(Point(3, 4), Point(3, 4));
    EXPECT_EQ(Point(3, 4).hashCode(), 115);
    EXPECT_FALSE(Point(3, 4) == Point(4, 3));
    EXPECT_EQ(Point(), Point(0, 0));
}

TEST(SortedList, EqualElementsGoNewestFirst) {
    SortedList<Item> list(byKey);
    for (Item i : {Item{5, 'a'}, Item{3, 'b'}, Item{5, 'c'}, Item{9, 'd'}}) list.add(i);
    std::string order;
    for (const Item& i : list) order += i.tag;
    // 3 comes first, then the two 5s with 'c' (added later) ahead of 'a', then 9: an equal element
    // goes before those already present.
    EXPECT_EQ(order, "bcad");
}

TEST(SortedList, FromACollection) {
    const std::vector<int> items{5, 3, 9, 3};
    SortedList<int> natural(items);
    EXPECT_EQ(std::vector<int>(natural.begin(), natural.end()), (std::vector<int>{3, 3, 5, 9}));
    // The comparator b - a reverses the order, and duplicates are kept.
    SortedList<int> descending(items, [](const int& a, const int& b) { return b - a; });
    EXPECT_EQ(std::vector<int>(descending.begin(), descending.end()), (std::vector<int>{9, 5, 3, 3}));
    // Item has no natural order, so building from a collection without a comparator is refused.
    EXPECT_THROW(SortedList<Item>(std::vector<Item>{{1, 'x'}}), UnsupportedOperationError);
}

TEST(SortedList, Refusals) {
    SortedList<Item> throwing([](const Item&, const Item&) -> int { throw std::runtime_error("compared"); });
    EXPECT_NO_THROW(throwing.add(Item{1, 'x'}));  // nothing to compare with yet
    // The comparator's exception passes through and the element is not kept, so the size stays 1.
    EXPECT_THROW(throwing.add(Item{2, 'y'}), std::runtime_error);
    EXPECT_EQ(throwing.size(), 1u);

    SortedList<std::shared_ptr<int>> natural;
    try {
        // A null element cannot be ordered naturally. Non-null shared_ptrs are ordered by the ints
        // they point to, as getFirst below shows.
        natural.add(nullptr);
        FAIL();
    } catch (const UnsupportedOperationError& e) {
        EXPECT_STREQ(e.what(), "Sorted list must have a Comparator set to add non-Comparable objects.");
    }
    natural.add(std::make_shared<int>(2));
    natural.add(std::make_shared<int>(1));
    EXPECT_EQ(*natural.getFirst(), 1);

    SortedList<Item> noOrder;
    EXPECT_THROW(noOrder.add(Item{1, 'x'}), UnsupportedOperationError);
    try {
        // Refused even on a list with no order, since a sorted list decides positions itself.
        noOrder.addFirst(Item{1, 'x'});
        FAIL();
    } catch (const UnsupportedOperationError& e) {
        EXPECT_STREQ(e.what(), "SortedList does not support insertion at specific locations.");
    }
    EXPECT_THROW(natural.set(0, nullptr), UnsupportedOperationError);
    // set by index is refused outright, and get past the end throws IndexError.
    EXPECT_THROW(natural.get(5), IndexError);
}

TEST(TessaraConstants, MillisecondClock) {
    // 2500999 ticks at 1000000 per second is 2500.999 s, read as 2500 ms with the fraction
    // dropped.
    util::Timer::setSource([] { return int64_t{2500999}; }, 1000000);
    EXPECT_EQ(TessaraConstants::currentTimeMillis(), 2500);
    // setTime(7000000) reads back as 7000 ms at the same rate.
    util::Timer::setTime(7000000);
    EXPECT_EQ(TessaraConstants::currentTimeMillis(), 7000);
    util::Timer::setSource([] { return int64_t{5}; }, 999);
    EXPECT_THROW(TessaraConstants::currentTimeMillis(), ArithmeticError);
    util::Timer::resetSource();
    // Even after the source is reset, setting the time to 0 must not read back as 0.
    util::Timer::setTime(0);
    EXPECT_NE(util::Timer::getTime(), 0);  // 0 would read as "no popup open"
}

TEST(TessaraConstants, RandomEndsAreHalfAsLikely) {
    // Uniform draws at the centre of 1000 equal slices make the counts exact.
    int slice = 0;
    // Draw k returns (k + 0.5) / 1000, so 1000 draws cover [0, 1) once, evenly.
    TessaraConstants::setUniformSource([&slice] { return (slice++ + 0.5) / 1000.0; });
    std::map<int, int> counts;
    for (int i = 0; i < 1000; ++i) counts[TessaraConstants::getRandom(0, 2)]++;
    // 250, 500 and 250 of 1000: each end value is half as likely as the value between them.
    EXPECT_EQ(counts[0], 250);
    EXPECT_EQ(counts[1], 500);
    EXPECT_EQ(counts[2], 250);
    slice = 0;
    counts.clear();
    // Reversed bounds still give 3..5 with the middle value at 500, so the range is normalised.
    for (int i = 0; i < 1000; ++i) counts[TessaraConstants::getRandom(5, 3)]++;
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[4], 500);
    // Equal bounds can only give that value.
    EXPECT_EQ(TessaraConstants::getRandom(4, 4), 4);
}

TEST(TessaraConstants, TransitionNames) {
    struct Case {
        Point p;
        const char* name;
    };
    // The x value 0 names edge sets and 1 names corner sets for y 1..15. A y of 0 or 16, or an x
    // of 2, is invalid.
    const Case cases[] = {{{0, 0}, "Invalid Transition"},  {{2, 5}, "Invalid Transition"},
                          {{1, 16}, "Invalid Transition"}, {{1, 15}, "All Corners"},
                          {{0, 1}, "West Edge"},           {{0, 7}, "All But South Edge"},
                          {{1, 10}, "SW & NE Corners"},    {{0, 15}, "All Edges"}};
    for (const Case& c : cases) EXPECT_EQ(TessaraConstants::transitionName(c.p), c.name);
}
