#pragma once

namespace quorvel::platform {

// The first game controller: its x and y axes (-32768..32767) and its buttons.
class Controller {
public:
    // Throws PlatformError when no controller can be opened.
    static void create();
    static void destroy();
    static bool isCreated();
    static void poll();
    static int getXAxisValue();
    static int getYAxisValue();
    static int getButtonCount();
    // A button the controller does not have is not pressed.
    static bool isButtonPressed(int button);
};

}  // namespace quorvel::platform
