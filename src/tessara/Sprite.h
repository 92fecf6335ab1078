#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tessara/LinkedMap.h"
#include "tessara/drawable/Drawable.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"

namespace quorvel::tessara {

// A named movable picture with several looks (drawables under keys such as "default" or "run");
// its size is the largest width and the largest height of its looks.
class Sprite {
public:
    using DrawablePtr = std::shared_ptr<drawable::Drawable>;

    Sprite() = default;

    // Stores d under key (replacing), then recalcSize.
    void addDrawable(const std::string& key, DrawablePtr d);
    DrawablePtr getDrawable(const std::string& key) const;
    bool hasDrawable(const std::string& key) const { return mDrawables.contains(key); }
    std::vector<std::string> getDrawableKeys() const;
    // Whether any look is an animation.
    bool hasAnimation() const;
    const LinkedMap<std::string, DrawablePtr>& getDrawables() const { return mDrawables; }

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    void setSize(int w, int h) {
        mWidth = w;
        mHeight = h;
    }
    void recalcSize();
    void appendTextureNames(std::vector<std::string>& names) const;

    void write(util::DataOutputStream& out) const;
    static std::shared_ptr<Sprite> read(util::DataInputStream& in);

private:
    int32_t mWidth = 0;
    LinkedMap<std::string, DrawablePtr> mDrawables;
    int32_t mHeight = 0;
};

}  // namespace quorvel::tessara
