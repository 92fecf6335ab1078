#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/Rectangle.h"

namespace quorvel::tessara::drawable {
class TextureWrapper;
class Window;
}  // namespace quorvel::tessara::drawable

namespace quorvel::ui::frameplan {

// A page's background together with pictures that lie on it and stay put (the logo, the score
// boxes, the clock's face), drawn once into a texture of the window's size. Drawn texel for pixel
// in place of the background, it gives the pixels that the background and those pictures drawn
// one after the other give, in one draw that a software renderer fills on its fastest path,
// instead of pictures that each go through the alpha test. The last two made are kept.
class PageComposite {
public:
    struct Picture {
        std::shared_ptr<tessara::drawable::TextureWrapper> texture;
        int32_t x = 0;  // top-left corner, window pixels
        int32_t y = 0;
    };

    PageComposite() = default;
    // Releases the textures (the GL context that made them must be current or gone).
    ~PageComposite();
    PageComposite(const PageComposite&) = delete;
    PageComposite& operator=(const PageComposite&) = delete;

    // Whether the composite of these is kept, for a window of w x h pixels.
    bool has(const tessara::drawable::TextureWrapper& background, const std::vector<Picture>& pictures, int w,
             int h) const;
    // Makes the composite of these unless kept: `draw` draws the background and the pictures, in
    // that order, into a window-sized texture cleared to transparent black, under the window's
    // projection. Call while the frame has drawn nothing (a software renderer waits for drawing
    // into a texture at the texture's first use). False where the GL cannot draw into textures.
    bool make(const tessara::drawable::Window& window,
              const std::shared_ptr<tessara::drawable::TextureWrapper>& background,
              const std::vector<Picture>& pictures, const std::function<void()>& draw);
    // Draws the kept composite of these, texel for pixel, around `covered` (window pixels, origin
    // top left), without the alpha test; false (nothing drawn) when none is kept.
    bool draw(const tessara::drawable::Window& window, const tessara::drawable::TextureWrapper& background,
              const std::vector<Picture>& pictures, const Rectangle& covered) const;

    // The four rectangles of a w x h window around `covered` (top, bottom, left, right; some
    // may be empty).
    static std::vector<Rectangle> around(const Rectangle& covered, int w, int h);

private:
    struct Kept {
        uint32_t texture = 0;
        int textureWidth = 0, textureHeight = 0;
        int width = 0, height = 0;  // the window's
        std::weak_ptr<tessara::drawable::TextureWrapper> background;
        struct Placed {
            std::weak_ptr<tessara::drawable::TextureWrapper> texture;
            int32_t x, y;
        };
        std::vector<Placed> pictures;
        bool matches(const tessara::drawable::TextureWrapper& bg, const std::vector<Picture>& p, int w, int h) const;
    };
    const Kept* find(const tessara::drawable::TextureWrapper& background, const std::vector<Picture>& pictures, int w,
                     int h) const;
    std::vector<Kept> mKept;  // the most recently made last
};

}  // namespace quorvel::ui::frameplan
