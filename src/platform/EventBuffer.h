#pragma once
#include <cstddef>
#include <deque>

namespace quorvel::platform {

// Input events in the order the event pump delivered them. `poll` makes the events pushed so far
// readable; like a hardware buffer it holds a bounded number, and when nobody reads them the
// oldest go first.
template <class Event>
class EventBuffer {
public:
    explicit EventBuffer(size_t capacity) : mCapacity(capacity) {}

    void push(const Event& event) {
        mPending.push_back(event);
        while (mPending.size() + mReadable.size() > mCapacity) {
            if (!mReadable.empty()) {
                mReadable.pop_front();
            } else {
                mPending.pop_front();
            }
        }
    }
    void poll() {
        while (!mPending.empty()) {
            mReadable.push_back(mPending.front());
            mPending.pop_front();
        }
    }
    // The oldest readable event; false when none is left.
    bool next(Event& event) {
        if (mReadable.empty()) return false;
        event = mReadable.front();
        mReadable.pop_front();
        return true;
    }

private:
    size_t mCapacity;
    std::deque<Event> mPending;
    std::deque<Event> mReadable;
};

}  // namespace quorvel::platform
