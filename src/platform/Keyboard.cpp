#include "platform/Keyboard.h"

#include <array>
#include <cstddef>
#include <deque>

namespace quorvel::platform {

namespace {
struct KeyboardState {
    bool created = false;
    bool repeat = false;
    std::deque<Keyboard::Event> pending;
    std::deque<Keyboard::Event> readable;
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

void Keyboard::poll() {
    while (!kb().pending.empty()) {
        kb().readable.push_back(kb().pending.front());
        kb().pending.pop_front();
    }
}

bool Keyboard::next() {
    if (kb().readable.empty()) return false;
    kb().current = kb().readable.front();
    kb().readable.pop_front();
    return true;
}

int Keyboard::getEventKey() { return kb().current.key; }
bool Keyboard::getEventKeyState() { return kb().current.state; }
char32_t Keyboard::getEventCharacter() { return kb().current.character; }

bool Keyboard::isKeyDown(int key) { return key >= 0 && key < 256 && kb().down[static_cast<size_t>(key)]; }

void Keyboard::pushEvent(const Event& event, bool isRepeat) {
    if (!kb().created || event.key <= 0 || event.key >= 256) return;
    kb().down[static_cast<size_t>(event.key)] = event.state;
    if (isRepeat && !kb().repeat) return;
    kb().pending.push_back(event);
    // Like a hardware buffer, the queue holds a bounded number of events: when nobody reads
    // them, the oldest go first.
    while (kb().pending.size() + kb().readable.size() > Keyboard::kBufferSize) {
        if (!kb().readable.empty()) {
            kb().readable.pop_front();
        } else {
            kb().pending.pop_front();
        }
    }
}

}  // namespace quorvel::platform
