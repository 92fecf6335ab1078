#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tessara/drawable/Drawable.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"

namespace quorvel::tessara {

// A kind of ground or decoration: a name, a priority and the alternative pictures of which each
// use picks one by index.
class Tile {
public:
    using DrawablePtr = std::shared_ptr<drawable::Drawable>;

    explicit Tile(std::string name);
    // Same name and priority, a new list sharing the same drawables.
    Tile(const Tile& other) = default;
    Tile& operator=(const Tile&) = default;

    // One tile record; a negative alternative count is a FormatError.
    static std::shared_ptr<Tile> read(util::DataInputStream& in);
    void write(util::DataOutputStream& out) const;

    const std::string& getName() const { return mName; }
    void setName(std::string name) { mName = std::move(name); }
    int32_t getPriority() const { return mPriority; }
    void setPriority(int32_t p) { mPriority = p; }

    // IndexError outside the list.
    DrawablePtr getDrawable(int index) const;
    int numDrawables() const { return int(mDrawables.size()); }
    void addDrawable(DrawablePtr d) { mDrawables.push_back(std::move(d)); }
    void setDrawable(int index, DrawablePtr d);
    void removeDrawable(int index);
    void appendTextureNames(std::vector<std::string>& names) const;

    // Equal names, priorities and the very same alternatives in the same order.
    bool operator==(const Tile& o) const;
    bool equals(const Tile& o) const { return *this == o; }
    int32_t hashCode() const;

private:
    void checkIndex(int index) const;

    std::string mName;
    std::vector<DrawablePtr> mDrawables;
    int32_t mPriority = 0;
};

}  // namespace quorvel::tessara
