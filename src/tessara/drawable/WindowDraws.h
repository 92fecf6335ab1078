#pragma once
#include <type_traits>

namespace quorvel::tessara::drawable {

// The draw overloads every picture offers on top of its own
// draw(windowHeight, x, y, z) and draw(windowHeight, x, y, w, h): at integer positions, and with
// the window itself (anything with getHeight()) in place of its height, as the screens call them.
// A picture class derives from WindowDraws<itself> and says `using WindowDraws<itself>::draw;`.
template <class Picture>
class WindowDraws {
public:
    void draw(int windowHeight, int x, int y) const { self().draw(windowHeight, float(x), float(y), 0.0f); }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, float x, float y, float z) const {
        self().draw(window.getHeight(), x, y, z);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y) const {
        draw(window.getHeight(), x, y);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y, int w, int h) const {
        self().draw(window.getHeight(), x, y, w, h);
    }

private:
    const Picture& self() const { return static_cast<const Picture&>(*this); }
};

// The same for drawables and their instances, whose draw takes the window's width and height:
// with the window itself in their place. A kind that overrides draw adds `using ...::draw;`.
template <class Kind>
class WindowSizeDraws {
public:
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y, float scale) {
        self().draw(window.getWidth(), window.getHeight(), x, y, scale);
    }
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void draw(const W& window, int x, int y) {
        self().draw(window.getWidth(), window.getHeight(), x, y);
    }

private:
    Kind& self() { return static_cast<Kind&>(*this); }
};

}  // namespace quorvel::tessara::drawable
