#pragma once
#include <cstdint>

#include "tessara/drawable/Texture.h"

namespace quorvel::tessara::drawable {

// Collects the textured rectangles that pictures draw and hands each run of rectangles from one GL
// texture to the GL in a single call, in the order they were drawn. On a software renderer every
// separate draw (and every texture change) costs far more than its pixels, so a maze of a
// thousand tiles from one atlas page is drawn with one call instead of a thousand.
//
// Collect only around drawing that draws nothing but pictures with the GL state of its start
// (tiles and sprites): open a Scope there. Code inside a scope that changes GL state or draws
// anything else opens a Pause first, which draws what was collected and lets its own draws
// through to the GL.
class QuadBatch {
public:
    QuadBatch() = delete;

    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };
    // With `off` and the alpha test on: draws what was collected and turns the test off; at its
    // end draws what was collected meanwhile and turns the test back on. Otherwise nothing.
    class AlphaTestOff {
    public:
        explicit AlphaTestOff(bool off);
        ~AlphaTestOff();
        AlphaTestOff(const AlphaTestOff&) = delete;
        AlphaTestOff& operator=(const AlphaTestOff&) = delete;

    private:
        bool mOff;
    };
    // Where the GL draws in white without lighting, with the texture modulating the colour:
    // draws what was collected and has textures replace the colour instead, which gives the same
    // pixels and which a software renderer fills faster (it skips a multiply per channel and
    // pixel); at its end draws what was collected meanwhile and puts the modulation back.
    // Otherwise nothing. Rectangles with a colour of their own (setColour) must not be added.
    class Unmodulated {
    public:
        Unmodulated();
        ~Unmodulated();
        Unmodulated(const Unmodulated&) = delete;
        Unmodulated& operator=(const Unmodulated&) = delete;

    private:
        bool mOn;
    };

    // Whether the GL's current colour is opaque white, the colour that leaves a picture as it is.
    static bool isCurrentColourWhite();
    static bool isCollecting();
    // The rectangle from GL window coordinates (x0, y0) to (x1, y1) at depth z, textured with the
    // given part of GL texture `texture`.
    static void add(uint32_t texture, float x0, float y0, float x1, float y1, float z, const Texture::TexCoords& c);
    // Rectangles added from now on carry this colour (as glColor would give them) until
    // clearColour(); the others take the GL's current colour when drawn.
    static void setColour(float r, float g, float b, float a);
    static void clearColour();
    // Draws what was collected; nothing when nothing was.
    static void flush();
    // Number of GL draw calls made by flush so far (for tests and benchmarks).
    static int64_t drawCalls();
};

}  // namespace quorvel::tessara::drawable
