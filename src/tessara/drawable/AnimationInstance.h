#pragma once
#include <type_traits>

namespace quorvel::tessara::drawable {

// The playback state of one use of an animation, advanced by polling the millisecond clock.
class AnimationInstance {
public:
    virtual ~AnimationInstance() = default;

    virtual void reset() = 0;
    virtual bool isDone() const = 0;
    virtual void draw(int windowWidth, int windowHeight, int x, int y, float scale) = 0;
    virtual void draw(int windowWidth, int windowHeight, int x, int y) = 0;
    // At most one step per call.
    virtual void animate() = 0;

    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y, float scale) {
        draw(window.getWidth(), window.getHeight(), x, y, scale);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y) {
        draw(window.getWidth(), window.getHeight(), x, y);
    }
};

}  // namespace quorvel::tessara::drawable
