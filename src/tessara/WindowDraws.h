#pragma once
#include <type_traits>

namespace quorvel::tessara {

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

}  // namespace quorvel::tessara
