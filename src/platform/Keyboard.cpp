/*
 * Holds the one keyboard's state in a function-local static; create and destroy both reset it
 * wholesale, and only a created keyboard takes events. pushEvent, called by the event pump,
 * updates the held-key table at once and queues dated events. poll then hands the queued events to
 * next, which copies each into `current` for the getEvent accessors.
 */
#include "platform/Keyboard.h"

#include <array>
#include <cstddef>

#include "platform/EventBuffer.h"
#include "platform/InputTime.h"

namespace quorvel::platform {

namespace {
struct KeyboardState {
    bool created = false;
    bool repeat = false;
    EventBuffer<Keyboard::Event> events{Keyboard::kBufferSize};
    Keyboard::Event current;
    std::array<bool, 256> down{};
};
KeyboardState& kb() {
    static KeyboardState s;
    return s;
}
}  // namespace

void Keyboard::create() {
    kb() = KeyboardState{};
    kb().created = true;
}

void Keyboard::destroy() { kb() = KeyboardState{}; }
bool Keyboard::isCreated() { return kb().created; }
void Keyboard::enableRepeatEvents(bool enable) { kb().repeat = enable; }

void Keyboard::poll() { kb().events.poll(); }

bool Keyboard::next() { return kb().events.next(kb().current); }

int Keyboard::getEventKey() { return kb().current.key; }
bool Keyboard::getEventKeyState() { return kb().current.state; }
char32_t Keyboard::getEventCharacter() { return kb().current.character; }

int64_t Keyboard::getEventTime() { return kb().current.time; }

bool Keyboard::isKeyDown(int key) { return key >= 0 && key < 256 && kb().down[static_cast<size_t>(key)]; }

void Keyboard::pushEvent(const Event& event, bool isRepeat) {
    if (!kb().created || event.key <= 0 || event.key >= 256) return;
    // The key table is updated before the repeat check, so a dropped repeat still leaves isKeyDown
    // accurate; key 0, an unknown scan code, is never stored.
    kb().down[static_cast<size_t>(event.key)] = event.state;
    if (isRepeat && !kb().repeat) return;
    Event dated = event;
    dated.time = dateEvent(event.time);
    kb().events.push(dated);
}

}  // namespace quorvel::platform
