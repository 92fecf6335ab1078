#pragma once
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::tessara {

// A hash map that iterates in insertion order; replacing a value keeps its place. Sets and
// sprite collections use it so that written files and merge priorities follow file order.
template <typename K, typename V, typename Hash = std::hash<K>>
class LinkedMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    // Stores value under key; returns true when the key was new.
    bool put(const K& key, V value) {
        auto it = mIndex.find(key);
        if (it != mIndex.end()) {
            mItems[it->second].second = std::move(value);
            return false;
        }
        mIndex.emplace(key, mItems.size());
        mItems.emplace_back(key, std::move(value));
        return true;
    }
    const V* find(const K& key) const {
        auto it = mIndex.find(key);
        return it == mIndex.end() ? nullptr : &mItems[it->second].second;
    }
    V* find(const K& key) {
        auto it = mIndex.find(key);
        return it == mIndex.end() ? nullptr : &mItems[it->second].second;
    }
    bool contains(const K& key) const { return mIndex.count(key) != 0; }
    bool remove(const K& key) {
        auto it = mIndex.find(key);
        if (it == mIndex.end()) return false;
        size_t pos = it->second;
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(pos));
        mIndex.erase(it);
        for (auto& [k, i] : mIndex)
            if (i > pos) --i;
        return true;
    }
    void clear() {
        mItems.clear();
        mIndex.clear();
    }
    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }
    iterator begin() { return mItems.begin(); }
    iterator end() { return mItems.end(); }

private:
    std::vector<value_type> mItems;
    std::unordered_map<K, size_t, Hash> mIndex;
};

}  // namespace quorvel::tessara
