/*
 * Holds its elements in a std::list ordered either by a supplied three-way comparator or, without
 * one, by operator< on the elements themselves, or on what they point at for pointer-like ones.
 * Every insertion goes through add, which walks the list from the front, so adding n elements one
 * by one costs about n squared steps. Positional inserts throw. get, remove and contains also walk
 * linearly, and remove and contains match with == rather than the comparator.
 */
#pragma once
#include <functional>
#include <list>
#include <ranges>
#include <type_traits>

#include "util/Errors.h"

namespace quorvel::tessara {

// A list that keeps itself in ascending order: a new element goes in front of the first
// element it does not exceed, so equal elements stand newest first.
template <typename T>
class SortedList {
public:
    // Negative, zero or positive, as a comparator answers.
    using Comparator = std::function<int(const T&, const T&)>;
    using iterator = typename std::list<T>::iterator;
    using const_iterator = typename std::list<T>::const_iterator;

    SortedList() = default;
    explicit SortedList(Comparator c) : mComparator(std::move(c)) {}
    // The elements of items in their natural order.
    template <typename Range>
    requires(std::ranges::range<const Range> &&
             !std::is_same_v<std::remove_cvref_t<Range>, SortedList>) explicit SortedList(const Range& items) {
        addAll(items);
    }
    template <typename Range>
    SortedList(const Range& items, Comparator c) : mComparator(std::move(c)) {
        addAll(items);
    }

    bool add(const T& e) {
        // Without this check the first element added to an empty list would never reach compare,
        // so an unorderable type or a null pointer would slip in; it throws before anything is
        // stored.
        if (!mComparator) checkNaturalOrder(e);
        auto it = mItems.begin();
        for (; it != mItems.end(); ++it) {
            // Stopping at <= 0 puts a new element ahead of its equals: adding 3 to [1, 3] compares
            // 3 with 1 (positive), then 3 with 3 (zero), and inserts before the old 3.
            if (compare(e, *it) <= 0) break;
        }
        mItems.insert(it, e);
        return true;
    }

    template <typename Range>
    bool addAll(const Range& items) {
        // An element that throws in add stops the loop and leaves the earlier ones in the list.
        for (const auto& e : items) add(e);
        return true;
    }

    [[noreturn]] void addFirst(const T&) { refusePositional(); }
    [[noreturn]] void addLast(const T&) { refusePositional(); }
    [[noreturn]] void add(size_t, const T&) { refusePositional(); }
    [[noreturn]] void set(size_t, const T&) { refusePositional(); }

    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    void clear() { mItems.clear(); }
    const T& get(size_t index) const {
        // get walks from the front, so each call costs up to size steps; getFirst goes through
        // here and reports an empty list as index 0, size 0.
        if (index >= mItems.size())
            throw IndexError("Index: " + std::to_string(index) + ", Size: " + std::to_string(mItems.size()));
        auto it = mItems.begin();
        std::advance(it, static_cast<long>(index));
        return *it;
    }
    const T& getFirst() const { return get(0); }
    const T& getLast() const {
        if (mItems.empty()) throw IndexError("The list is empty.");
        return mItems.back();
    }
    // Removes only the first element equal by ==, which may differ from what the comparator counts
    // as equal.
    bool remove(const T& e) {
        for (auto it = mItems.begin(); it != mItems.end(); ++it) {
            if (*it == e) {
                mItems.erase(it);
                return true;
            }
        }
        return false;
    }
    iterator erase(const_iterator it) { return mItems.erase(it); }
    bool contains(const T& e) const {
        for (const auto& x : mItems)
            if (x == e) return true;
        return false;
    }
    iterator begin() { return mItems.begin(); }
    iterator end() { return mItems.end(); }
    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }

private:
    // Pointer-like elements are ordered by what they point at; an absent one has no order.
    static constexpr bool kPointerLike = requires(const T& p) {
        *p;
        p == nullptr;
    };

    static void checkNaturalOrder(const T& e) {
        bool ordered = false;
        // A null element counts as unordered, so it is refused even when the pointee type has
        // operator<.
        if constexpr (kPointerLike) {
            if constexpr (requires(const T& p, const T& q) { *p < *q; }) ordered = !(e == nullptr);
        } else if constexpr (requires(const T& p, const T& q) { p < q; }) {
            ordered = true;
        }
        if (!ordered) {
            throw UnsupportedOperationError("Sorted list must have a Comparator set to add non-Comparable objects.");
        }
    }

    int compare(const T& a, const T& b) const {
        if (mComparator) return mComparator(a, b);
        if constexpr (kPointerLike) {
            if constexpr (requires(const T& p, const T& q) { *p < *q; }) {
                return *a < *b ? -1 : (*b < *a ? 1 : 0);
            }
        } else if constexpr (requires(const T& p, const T& q) { p < q; }) {
            return a < b ? -1 : (b < a ? 1 : 0);
        }
        throw UnsupportedOperationError("Sorted list must have a Comparator set to add non-Comparable objects.");
    }
    [[noreturn]] static void refusePositional() {
        throw UnsupportedOperationError("SortedList does not support insertion at specific locations.");
    }

    Comparator mComparator;
    std::list<T> mItems;
};

}  // namespace quorvel::tessara
