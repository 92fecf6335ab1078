#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tessara/drawable/WindowDraws.h"
#include "tessara/util/DataOutputStream.h"

namespace quorvel::tessara::drawable {

// Anything the engine places at a pixel position and stores as a tagged record. Drawing needs the
// window's size only, so the draw operations take it as two ints.
// Drawing with the window itself comes from WindowSizeDraws; a kind that overrides draw adds
// `using Drawable::draw;` to keep those overloads visible.
class Drawable : public WindowSizeDraws<Drawable> {
public:
    using WindowSizeDraws<Drawable>::draw;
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
    // Appends the name of every registered texture drawn, in order, duplicates kept.
    virtual void appendTextureNames(std::vector<std::string>& names) const = 0;
};

}  // namespace quorvel::tessara::drawable
