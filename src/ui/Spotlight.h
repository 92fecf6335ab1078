#pragma once
#include <array>
#include <cstdint>

namespace quorvel::tessara::drawable {
class Window;
}

namespace quorvel::ui {

// A circle of light on the maze: a GL light hanging radius units above the screen plane over its
// centre, pointing straight down with a 45-degree cone, so that it lights a disc of that radius.
// With a stencil buffer the maze view cuts the disc out with a mask picture instead.
class Spotlight {
public:
    static constexpr std::array<float, 4> kDirection = {0.0f, 0.0f, -1.0f, 0.0f};

    // Centre (x, y) in window pixels, origin top left.
    Spotlight(const tessara::drawable::Window& window, int32_t x, int32_t y, int32_t radius);

    // Moves the centre (window pixels); the light's position turns y into GL rows as the
    // constructor does.
    void setLocation(int32_t x, int32_t y);
    void setRadius(int32_t r);
    void setColor(float r, float g, float b, float a);
    int32_t getX() const { return mX; }
    int32_t getY() const { return mY; }
    int32_t getRadius() const { return mRadius; }
    const std::array<float, 4>& getColor() const { return mColor; }
    // x, window height - y, radius, 1.
    const std::array<float, 4>& getPosition() const { return mLocation; }

    // Switches the GL light on with this spotlight's colour, position and cone.
    void enable(int light) const;
    void disable(int light) const;

private:
    const tessara::drawable::Window* mWindow;
    int32_t mX;
    int32_t mY;
    int32_t mRadius;
    std::array<float, 4> mColor = {1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> mLocation;
};

}  // namespace quorvel::ui
