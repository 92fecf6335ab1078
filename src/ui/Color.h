/*
 * Holds an RGBA colour as four floats; the integer constructors divide each component by 255, the
 * float ones store it as given, and every setter rebuilds the whole value through the matching
 * constructor.
 */
#pragma once
#include <string>

namespace quorvel::ui {

// An RGBA colour with components in 0..1; the integer forms take 0..255.
class Color {
public:
    // A default-constructed colour is opaque white.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    // Alpha defaults to 255, so Color(255, 0, 0) is opaque red with a = 1.0.
    constexpr Color(int red, int green, int blue) : Color(red, green, blue, 255) {}
    constexpr Color(int red, int green, int blue, int alpha)
        : r(float(red) / 255.0f), g(float(green) / 255.0f), b(float(blue) / 255.0f), a(float(alpha) / 255.0f) {}
    constexpr Color(float red, float green, float blue) : Color(red, green, blue, 1.0f) {}
    constexpr Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    void set(int red, int green, int blue) { *this = Color(red, green, blue); }
    void set(int red, int green, int blue, int alpha) { *this = Color(red, green, blue, alpha); }
    void set(float red, float green, float blue) { *this = Color(red, green, blue); }
    void set(float red, float green, float blue, float alpha) { *this = Color(red, green, blue, alpha); }

    // Compares the float components exactly, so Color(128, 0, 0) and Color(0.5f, 0.0f, 0.0f)
    // differ (128 / 255 is about 0.502).
    bool operator==(const Color&) const = default;

    // "Color[R, G, B, A]" with each component x 255 truncated.
    std::string toString() const;
};

}  // namespace quorvel::ui
