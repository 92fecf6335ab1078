#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/InputTime.h"

namespace quorvel::platform {

class NativeCursor;

// The mouse: position in window pixels (origin top left), the motion since the last poll
// and the button states. The window's event pump feeds it; every change of a button is kept in
// order until read, so a press and release that fall between two polls are not lost.
class Mouse {
public:
    struct ButtonEvent {
        int button = 0;  // 0 left, 1 right, 2 middle
        bool down = false;
        int64_t time = kTimeOfPush;  // when it happened (InputTime.h)
    };
    // Changes kept until read; older ones are dropped beyond this.
    static constexpr size_t kBufferSize = 64;

    static void create();
    static void destroy();
    static bool isCreated();

    // Takes the motion since the previous poll; the sum of all motions is the pointer's position.
    static void poll();
    static int getDX();
    static int getDY();
    static int getX();
    static int getY();
    static bool isButtonDown(int button);  // 0 left, 1 right, 2 middle
    // The button changes made readable by `poll`, oldest first; false when none is left.
    static bool nextButtonEvent(ButtonEvent& event);

    // Shows the cursor; nullptr shows the system's default. Throws PlatformError on failure.
    static void setNativeCursor(const NativeCursor* cursor);

    // Used by the event pump.
    static void motionTo(int x, int y);
    // `time`: when the change happened (InputTime.h); by default, now.
    static void button(int button, bool down, int64_t time = kTimeOfPush);
};

}  // namespace quorvel::platform
