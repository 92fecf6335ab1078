#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "tessara/util/DataOutputStream.h"

namespace quorvel::tessara::drawable {

// Anything the engine places at a pixel position and stores as a tagged record. Drawing needs the
// window's size only, so the draw operations take it as two ints.
class Drawable {
public:
    static constexpr int32_t TYPE_TEXTURE_REF = 0;
    static constexpr int32_t TYPE_DEFAULT_ANIMATION = 1;
    static constexpr int32_t TYPE_DIRECTIONAL_ANIMATION = 2;
    static constexpr int32_t TYPE_PARTICLE_GENERATOR = 3;

    virtual ~Drawable() = default;

    // The whole record, tag first.
    virtual void write(util::DataOutputStream& out) const = 0;
    virtual void recalcSize() = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // Top-left corner at window pixel (x, y), origin top left, y down.
    virtual void draw(int windowWidth, int windowHeight, int x, int y, float scale) = 0;
    virtual void draw(int windowWidth, int windowHeight, int x, int y) = 0;
    // The same with the window itself (anything with getWidth() and getHeight()). A kind that
    // overrides draw adds `using Drawable::draw;` to keep these visible.
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y, float scale) {
        draw(window.getWidth(), window.getHeight(), x, y, scale);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y) {
        draw(window.getWidth(), window.getHeight(), x, y);
    }
    // Appends the name of every registered texture drawn, in order, duplicates kept.
    virtual void appendTextureNames(std::vector<std::string>& names) const = 0;
};

}  // namespace quorvel::tessara::drawable
