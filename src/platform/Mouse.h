#pragma once

namespace quorvel::platform {

class NativeCursor;

// The mouse: position in window pixels (origin top left), the motion since the last poll
// and the button states. The window's event pump feeds it.
class Mouse {
public:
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

    // Shows the cursor; nullptr shows the system's default. Throws PlatformError on failure.
    static void setNativeCursor(const NativeCursor* cursor);

    // Used by the event pump.
    static void motionTo(int x, int y);
    static void button(int button, bool down);
};

}  // namespace quorvel::platform
