#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/InputTime.h"

namespace quorvel::platform {

// The keyboard: buffered events of PC set-1 scan codes with the character they type.
// The window's event pump feeds it; `poll` makes the events pumped so far readable by `next`.
class Keyboard {
public:
    struct Event {
        int key = 0;                 // PC set-1 scan code (extended keys 0x80 + code)
        bool state = false;          // pressed
        char32_t character = 0;      // translated character, 0 for none
        int64_t time = kTimeOfPush;  // when it happened (InputTime.h)
    };

    // Events kept until read; older ones are dropped beyond this.
    static constexpr size_t kBufferSize = 256;

    static void create();
    static void destroy();
    static bool isCreated();
    static void enableRepeatEvents(bool enable);

    static void poll();
    static bool next();
    static int getEventKey();
    static bool getEventKeyState();
    static char32_t getEventCharacter();
    static int64_t getEventTime();
    static bool isKeyDown(int key);

    // Used by the event pump; dropped while no keyboard exists.
    static void pushEvent(const Event& event, bool isRepeat);
};

}  // namespace quorvel::platform
