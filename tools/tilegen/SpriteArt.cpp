#include "SpriteArt.h"

#include <algorithm>
#include <cmath>

#include "TileArt.h"

namespace quorvel::tools {

namespace {

void outlined(cairo_t* cr, uint32_t colour, double line = 1.0) {
    setRgb(cr, colour);
    cairo_fill_preserve(cr);
    setRgb(cr, Explorer::kInk);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// How the figure stands in one frame.
struct Pose {
    int view = 2;         // 0 back (walking north), 1 side (facing east), 2 front (walking south)
    double bob = 0;       // the whole figure up by this much
    double stride = 0;    // -1 .. 1: which leg is forward and how far
    double lift = 0;      // 0 .. 1: the back leg raised (passing position)
    double armSwing = 0;  // -1 .. 1
    bool armsUp = false;  // cheering
    bool blink = false;
    double look = 0;     // eyes to the side, -1 .. 1 (front view)
    double hatLift = 0;  // the hat raised off the head
};

void hat(cairo_t* cr, double cx, double y, int view, double tilt) {
    cairo_save(cr);
    cairo_translate(cr, cx, y);
    cairo_rotate(cr, tilt);
    // Brim, then dome; a band round the dome's foot.
    ellipse(cr, view == 1 ? 0.8 : 0, 0, 8.2, 2.4);
    outlined(cr, shade(Explorer::kHat, 0.85));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.3, 5.3, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_pattern_t* p = linear(-4, -5, 4, 0, 0xfff6dc, shade(Explorer::kHat, 0.8));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, Explorer::kInk);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_rectangle(cr, -5.2, -2.0, 10.4, 1.6);
    setRgb(cr, Explorer::kBand);
    cairo_fill(cr);
    cairo_restore(cr);
}

void figure(cairo_t* cr, const Pose& p) {
    cairo_save(cr);
    cairo_translate(cr, 0, -p.bob);
    const double hipY = 21.5, footY = 30.5;
    if (p.view == 1) {
        // Side view, facing east: back leg, backpack, back arm, body, front leg, front arm, head.
        const double s = p.stride;
        const double backFootX = 16 - 4 * s, frontFootX = 16 + 4 * s;
        const double backLift = s < 0 ? 0 : p.lift * 2.5, frontLift = s < 0 ? p.lift * 2.5 : 0;
        limb(cr, 15.5, hipY, backFootX, footY - 1.5 - backLift, 3.4, shade(Explorer::kTrousers, 0.8), Explorer::kInk,
             2);
        ellipse(cr, backFootX + 1, footY - 1 - backLift, 2.4, 1.4);
        outlined(cr, Explorer::kBoots, 0.8);
        if (p.armsUp)
            limb(cr, 15.5, 14.5, 13.5, 7, 2.8, shade(Explorer::kShirt, 0.75), Explorer::kInk, 2);
        else
            limb(cr, 16, 15, 16 - 3 * p.armSwing, 20.5, 2.8, shade(Explorer::kShirt, 0.75), Explorer::kInk, 2);
        roundedRect(cr, 8.5, 12.5, 5, 8.5, 1.5);
        outlined(cr, Explorer::kPack);
        roundedRect(cr, 12.5, 12.5, 7.5, 10.5, 2.5);
        outlined(cr, Explorer::kShirt);
        cairo_rectangle(cr, 12.5, 21.2, 7.5, 1.3);
        setRgb(cr, 0x3a2414);
        cairo_fill(cr);
        limb(cr, 16.5, hipY, frontFootX, footY - 1.5 - frontLift, 3.4, Explorer::kTrousers, Explorer::kInk, 2);
        ellipse(cr, frontFootX + 1, footY - 1 - frontLift, 2.4, 1.4);
        outlined(cr, Explorer::kBoots, 0.8);
        if (p.armsUp) {
            limb(cr, 17, 14.5, 20.5, 7, 2.8, Explorer::kShirt, Explorer::kInk, 2);
            cairo_arc(cr, 20.7, 6.5, 1.5, 0, 2 * M_PI);
            outlined(cr, Explorer::kSkin, 0.8);
        } else {
            limb(cr, 16.5, 15, 16.5 + 3 * p.armSwing, 20.5, 2.8, Explorer::kShirt, Explorer::kInk, 2);
        }
        // Head in profile: nose to the right, one eye, the ear.
        cairo_arc(cr, 16.5, 9.5, 4.8, 0, 2 * M_PI);
        outlined(cr, Explorer::kSkin);
        cairo_move_to(cr, 20.8, 9);
        cairo_line_to(cr, 22.4, 10.6);
        cairo_line_to(cr, 20.6, 11.2);
        outlined(cr, Explorer::kSkin, 0.8);
        if (!p.blink) {
            cairo_rectangle(cr, 18.6, 8.2, 1.3, 1.8);
            setRgb(cr, Explorer::kInk);
            cairo_fill(cr);
        } else {
            cairo_rectangle(cr, 18.4, 9.3, 1.8, 0.7);
            setRgb(cr, Explorer::kInk);
            cairo_fill(cr);
        }
        cairo_arc(cr, 15.2, 10, 1.1, 0, 2 * M_PI);
        setRgb(cr, shade(Explorer::kSkin, 0.8));
        cairo_fill(cr);
        hat(cr, 16.8, 6.8 - p.hatLift, 1, 0);
    } else {
        const bool back = p.view == 0;
        // Legs: the lifted one shorter, as seen from the front or back.
        const double l = p.stride;
        const double leftLift = l > 0 ? p.lift * 2.5 + std::fabs(l) : 0;
        const double rightLift = l < 0 ? p.lift * 2.5 + std::fabs(l) : 0;
        limb(cr, 14.2, hipY, 13.8, footY - 1.5 - leftLift, 3.4, Explorer::kTrousers, Explorer::kInk, 2);
        limb(cr, 17.8, hipY, 18.2, footY - 1.5 - rightLift, 3.4, shade(Explorer::kTrousers, 0.85), Explorer::kInk, 2);
        for (auto [x, lift] : {std::pair{13.6, leftLift}, std::pair{18.4, rightLift}}) {
            ellipse(cr, x, footY - 1 - lift, 2.3, 1.4);
            outlined(cr, Explorer::kBoots, 0.8);
        }
        // Arms behind the body when seen from the front, over it from the back.
        auto arms = [&] {
            if (p.armsUp) {
                limb(cr, 11.5, 14.5, 7.5, 7.5, 2.8, Explorer::kShirt, Explorer::kInk, 2);
                limb(cr, 20.5, 14.5, 24.5, 7.5, 2.8, Explorer::kShirt, Explorer::kInk, 2);
                cairo_arc(cr, 7.3, 6.8, 1.6, 0, 2 * M_PI);
                outlined(cr, Explorer::kSkin, 0.8);
                cairo_arc(cr, 24.7, 6.8, 1.6, 0, 2 * M_PI);
                outlined(cr, Explorer::kSkin, 0.8);
            } else {
                limb(cr, 11.2, 14.5, 9.7, 20 + 1.2 * p.armSwing, 2.8, Explorer::kShirt, Explorer::kInk, 2);
                limb(cr, 20.8, 14.5, 22.3, 20 - 1.2 * p.armSwing, 2.8, shade(Explorer::kShirt, 0.85), Explorer::kInk,
                     2);
                cairo_arc(cr, 9.6, 20.6 + 1.2 * p.armSwing, 1.4, 0, 2 * M_PI);
                outlined(cr, Explorer::kSkin, 0.7);
                cairo_arc(cr, 22.4, 20.6 - 1.2 * p.armSwing, 1.4, 0, 2 * M_PI);
                outlined(cr, Explorer::kSkin, 0.7);
            }
        };
        if (!back) arms();
        roundedRect(cr, 11, 12.5, 10, 10.5, 3);
        cairo_pattern_t* shirt = linear(11, 12, 21, 22, shade(Explorer::kShirt, 1.25), shade(Explorer::kShirt, 0.8));
        cairo_set_source(cr, shirt);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(shirt);
        setRgb(cr, Explorer::kInk);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_rectangle(cr, 11.5, 21.2, 9, 1.3);
        setRgb(cr, 0x3a2414);
        cairo_fill(cr);
        if (back) {
            // The backpack with its flap and straps fills the back.
            roundedRect(cr, 12, 12.8, 8, 7.8, 2);
            outlined(cr, Explorer::kPack);
            cairo_rectangle(cr, 12.5, 13.3, 7, 2.6);
            setRgb(cr, shade(Explorer::kPack, 0.7));
            cairo_fill(cr);
            cairo_rectangle(cr, 15.4, 15.4, 1.2, 1.4);
            setRgb(cr, 0xe0c060);
            cairo_fill(cr);
            arms();
            // Head from behind: hair at the nape, ears.
            cairo_arc(cr, 16, 9.5, 5, 0, 2 * M_PI);
            outlined(cr, Explorer::kSkin);
            cairo_arc(cr, 16, 9.5, 4.3, 0.15 * M_PI, 0.85 * M_PI);
            cairo_close_path(cr);
            setRgb(cr, 0x6a4424);
            cairo_fill(cr);
            hat(cr, 16, 6.8 - p.hatLift, 0, 0);
        } else {
            // Collar and buttons, then the face.
            cairo_move_to(cr, 14, 12.8);
            cairo_line_to(cr, 16, 15);
            cairo_line_to(cr, 18, 12.8);
            setRgb(cr, 0xf6e0c0);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_rectangle(cr, 13.4, 13, 1.0, 8);
            cairo_rectangle(cr, 17.6, 13, 1.0, 8);
            setRgb(cr, 0x6a3a20);
            cairo_fill(cr);
            cairo_arc(cr, 16, 9.5, 5, 0, 2 * M_PI);
            outlined(cr, Explorer::kSkin);
            setRgb(cr, Explorer::kInk);
            const double ex = p.look * 0.9;
            if (p.blink) {
                cairo_rectangle(cr, 13.6 + ex, 9.6, 1.8, 0.7);
                cairo_rectangle(cr, 16.8 + ex, 9.6, 1.8, 0.7);
            } else {
                cairo_rectangle(cr, 13.9 + ex, 8.6, 1.3, 1.9);
                cairo_rectangle(cr, 17.0 + ex, 8.6, 1.3, 1.9);
            }
            cairo_fill(cr);
            // A moustache and rosy cheeks.
            cairo_move_to(cr, 14.2, 12);
            cairo_curve_to(cr, 15.2, 11.2, 16.8, 11.2, 17.8, 12);
            setRgb(cr, 0x6a4424);
            cairo_set_line_width(cr, 1.1);
            cairo_stroke(cr);
            hat(cr, 16, 6.8 - p.hatLift, 2, 0);
        }
    }
    cairo_restore(cr);
}

}  // namespace

cairo_surface_t* drawHero(int size, const std::string& look, int direction, int frame, int frames) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size / 32.0, size / 32.0);
    const bool west = direction == 3;
    if (west) {
        // West is east mirrored.
        cairo_translate(cr, 32, 0);
        cairo_scale(cr, -1, 1);
    }
    Pose p;
    p.view = direction == 0 ? 0 : direction == 2 ? 2 : 1;
    if (look == "run") {
        // Contact, passing, contact, passing: legs apart, then one leg lifted while the body is
        // highest.
        static const double kStride[] = {1, 0.2, -1, -0.2};
        static const double kLift[] = {0, 1, 0, 1};
        p.stride = kStride[frame % 4];
        p.lift = kLift[frame % 4];
        p.armSwing = -kStride[frame % 4];
        p.bob = frame % 2 == 1 ? 1 : 0;
    } else if (look == "idle") {
        // Breathing, a blink and a glance to each side.
        p.bob = frame == 1 || frame == 2 ? 0.5 : 0;
        p.blink = frame == 1;
        p.look = frame == 2 ? -1 : frame == 3 ? 1 : 0;
    } else if (look == "win") {
        // Hopping for joy, arms up, the hat lifted off the head.
        static const double kJump[] = {0, 1.5, 2.5, 1.5};
        p.armsUp = frame % 4 != 0;
        p.bob = kJump[frame % 4];
        p.hatLift = kJump[frame % 4] * 0.4;
        if (p.view == 1) p.stride = frame % 2 ? 0.6 : -0.6;
    } else if (look == "sink") {
        p.armsUp = true;
    }
    // The figure is drawn a little smaller than the frame, standing on its bottom edge, so that a
    // hop and a lifted hat stay inside it.
    cairo_translate(cr, 16, 31);
    cairo_scale(cr, 0.92, 0.92);
    cairo_translate(cr, -16, -31);
    // The sinking figure goes down behind a fixed surface line; when he is under, his hat floats
    // on, then goes down too.
    const double surface = 27;
    static const double kDepth[] = {3, 10, 32, 32, 32, 32};
    if (look == "sink") {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, 32, surface);
        cairo_clip(cr);
        cairo_translate(cr, 0, kDepth[std::min(frame, 5)]);
        figure(cr, p);
        cairo_restore(cr);
        // Rings spreading on the surface in a light foam colour that fits every flood.
        for (int i = 0; i < 2; ++i) {
            const double r = 5 + frame * 1.4 + i * 3.5;
            if (r > 15.5) continue;
            ellipse(cr, 16, surface, r, r * 0.3);
            setRgb(cr, i == 0 ? 0xf4f8ff : 0xc8d8e8);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        if (frame >= 2 && frame < frames - 1) {
            // The hat left floating on the rings, a little lower each time.
            hat(cr, 16, surface - 1 + (frame - 2) * 0.8, 2, frame % 2 ? 0.12 : -0.12);
        }
        if (frame < 3) {
            for (int side : {-1, 1}) {
                cairo_arc(cr, 16 + side * (6 + frame * 2), surface - 3 - frame, 1.3, 0, 2 * M_PI);
                setRgb(cr, 0xf4f8ff);
                cairo_fill(cr);
            }
        }
    } else {
        figure(cr, p);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

cairo_surface_t* drawTiki(int size, int frame) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    const double u = size / 64.0;
    cairo_scale(cr, u, u);
    // A carved mask on two stubby legs that waddles along: legs step in turn, the mask rocks
    // and bobs with them, the eyes flicker like embers.
    static const double kStep[] = {1, 0, -1, 0};
    static const double kBob[] = {0, 2, 0, 2};
    const double step = kStep[frame % 4];
    // Legs and feet.
    for (int side : {-1, 1}) {
        const double lift = (side * step > 0) ? 4 : 0;
        const double x = 32 + side * 9;
        cairo_rectangle(cr, x - 3.5, 46 - lift, 7, 12);
        setRgb(cr, 0x5a3418);
        cairo_fill_preserve(cr);
        setRgb(cr, 0x24120a);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        roundedRect(cr, x - 6, 56 - lift, 12, 6, 3);
        setRgb(cr, 0x4a2a12);
        cairo_fill_preserve(cr);
        setRgb(cr, 0x24120a);
        cairo_stroke(cr);
    }
    cairo_translate(cr, 32, 28 - kBob[frame % 4]);
    cairo_rotate(cr, step * 0.07);
    // The mask: a tall shield of wood with a crest of leaves.
    for (int i = -2; i <= 2; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * 0.35);
        cairo_move_to(cr, 0, -22);
        cairo_curve_to(cr, -4, -30, -2, -38, 0, -40);
        cairo_curve_to(cr, 2, -38, 4, -30, 0, -22);
        setRgb(cr, i % 2 ? 0x3a8a2a : 0x5aa83a);
        cairo_fill_preserve(cr);
        setRgb(cr, 0x14300a);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_move_to(cr, -17, -22);
    cairo_line_to(cr, 17, -22);
    cairo_curve_to(cr, 20, -5, 20, 10, 15, 20);
    cairo_line_to(cr, 0, 26);
    cairo_line_to(cr, -15, 20);
    cairo_curve_to(cr, -20, 10, -20, -5, -17, -22);
    cairo_close_path(cr);
    cairo_pattern_t* p = linear(-18, 0, 18, 0, 0xc07a3a, 0x5a3014);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, 0x24120a);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Carved brow band with notches.
    cairo_rectangle(cr, -17, -15, 34, 3);
    setRgb(cr, 0x3a1e0a);
    cairo_fill(cr);
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, i * 4.5 - 1.5, -20);
        cairo_line_to(cr, i * 4.5, -16);
        cairo_line_to(cr, i * 4.5 + 1.5, -20);
        setRgb(cr, 0x3a1e0a);
        cairo_fill(cr);
    }
    // Glowing eyes in dark sockets.
    const uint32_t ember = frame % 2 == 0 ? 0xffd040 : 0xff8a20;
    for (int side : {-1, 1}) {
        ellipse(cr, side * 8, -6, 6, 4.5);
        setRgb(cr, 0x1a0c04);
        cairo_fill(cr);
        cairo_pattern_t* g = cairo_pattern_create_radial(side * 8, -6, 0, side * 8, -6, 4);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.8);
        cairo_pattern_add_color_stop_rgb(g, 1, ((ember >> 16) & 0xFF) / 255.0, ((ember >> 8) & 0xFF) / 255.0,
                                         (ember & 0xFF) / 255.0);
        cairo_set_source(cr, g);
        ellipse(cr, side * 8, -6, 3.6, 2.8);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Nose, and the grinning mouth full of teeth.
    cairo_move_to(cr, 0, -3);
    cairo_line_to(cr, -4, 6);
    cairo_line_to(cr, 4, 6);
    cairo_close_path(cr);
    setRgb(cr, 0x6a3a18);
    cairo_fill(cr);
    roundedRect(cr, -12, 9, 24, 9, 3);
    setRgb(cr, 0x1a0c04);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, -10.5 + i * 4.5, 10, 3, 3.5);
        cairo_rectangle(cr, -10.5 + i * 4.5, 14, 3, 3);
    }
    setRgb(cr, 0xf4ecd0);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

}  // namespace quorvel::tools
