#pragma once
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "tessara/drawable/AnimationInstance.h"
#include "tessara/util/Point.h"

namespace quorvel::tessara {

class Sprite;
class SpriteSet;

// One placed copy of a sprite: its location (1/16-tile units on a map), pixel offsets, current
// look and one running animation instance per animated look.
class SpriteInstance {
public:
    explicit SpriteInstance(std::string spriteKey, std::string drawableKey = "default");

    void setSpriteKey(std::string key) { mSpriteKey = std::move(key); }
    const std::string& getSpriteKey() const { return mSpriteKey; }
    // Neither resets nor creates animation instances.
    void setDrawableKey(std::string key) { mDrawableKey = std::move(key); }
    const std::string& getDrawableKey() const { return mDrawableKey; }

    void setLocation(int x, int y) { mLocation.setLocation(x, y); }
    Point& getLocation() { return mLocation; }
    const Point& getLocation() const { return mLocation; }
    int getX() const { return mLocation.x; }
    int getY() const { return mLocation.y; }
    void setOffsets(int x, int y) {
        mOffsetX = x;
        mOffsetY = y;
    }
    int getOffsetX() const { return mOffsetX; }
    int getOffsetY() const { return mOffsetY; }

    // One fresh animation instance per animated look of the sprite (not reset).
    void createAnimationInstance(const SpriteSet& set);
    // The instance of the current look, or nullptr.
    drawable::AnimationInstance* getAnimationInstance() const;
    drawable::AnimationInstance* getAnimationInstance(const std::string& key) const;
    void animate();
    void resetAnimation();
    // Sets the direction of every directional animation instance, whatever its look.
    void setDirection(int d);

    // Bottom-centred on (x + offset x, y + offset y), from the sprite's largest sizes.
    void draw(const SpriteSet& set, int windowWidth, int windowHeight, int x, int y);
    void draw(const SpriteSet& set, int windowWidth, int windowHeight, int x, int y, float scale);
    // Top-left corner at (x, y), no offsets.
    void drawAbsolute(const SpriteSet& set, int windowWidth, int windowHeight, int x, int y);
    void drawAbsolute(const SpriteSet& set, int windowWidth, int windowHeight, int x, int y, float scale);

    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const SpriteSet& set, const W& window, int x, int y) {
        draw(set, window.getWidth(), window.getHeight(), x, y);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const SpriteSet& set, const W& window, int x, int y, float scale) {
        draw(set, window.getWidth(), window.getHeight(), x, y, scale);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void drawAbsolute(const SpriteSet& set, const W& window, int x, int y) {
        drawAbsolute(set, window.getWidth(), window.getHeight(), x, y);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void drawAbsolute(const SpriteSet& set, const W& window, int x, int y, float scale) {
        drawAbsolute(set, window.getWidth(), window.getHeight(), x, y, scale);
    }

private:
    const Sprite& sprite(const SpriteSet& set) const;
    void drawLook(const SpriteSet& set, int ww, int wh, int left, int top, const float* scale);

    Point mLocation;
    std::map<std::string, std::unique_ptr<drawable::AnimationInstance>> mAnimationInstances;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    std::string mSpriteKey;
    std::string mDrawableKey;
};

}  // namespace quorvel::tessara
