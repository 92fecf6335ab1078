#pragma once
#include <map>
#include <string>

namespace quorvel::util {

// The failure last told for each of several things (a file, a path), so that a failure that
// repeats is told once: again only when it changes, or once the thing has served in between.
class FailureNotes {
public:
    // True when `failure` is not what was last told for `key`; it then counts as told.
    bool isNew(const std::string& key, const std::string& failure) {
        auto [told, first] = mTold.try_emplace(key, failure);
        if (!first && told->second == failure) return false;
        told->second = failure;
        return true;
    }
    // `key` served: whatever goes wrong with it later is told again.
    void forget(const std::string& key) { mTold.erase(key); }
    bool empty() const { return mTold.empty(); }

private:
    std::map<std::string, std::string> mTold;
};

}  // namespace quorvel::util
