#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/InputTime.h"

namespace quorvel::platform {

// The first game controller: its x and y axes (-32768..32767) and its buttons. Every change of a
// button is kept in order until read, so a press and release between two polls are not lost.
class Controller {
public:
    struct ButtonEvent {
        int button = 0;
        bool down = false;
        int64_t time = kTimeOfPush;  // when it happened (InputTime.h)
    };
    // Changes kept until read; older ones are dropped beyond this.
    static constexpr size_t kBufferSize = 64;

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
    // The button changes made readable by `poll`, oldest first; false when none is left.
    static bool nextButtonEvent(ButtonEvent& event);

    // Used by the event pump: a button of the joystick with that SDL instance id changed.
    // `time`: when the change happened (InputTime.h); by default, now.
    static void buttonEvent(int instanceId, int button, bool down, int64_t time = kTimeOfPush);
};

}  // namespace quorvel::platform
