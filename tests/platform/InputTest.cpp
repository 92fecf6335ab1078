/*
 * Exercises the SDL-backed input layer: scancodes mapped to PC set-1 codes, key and mouse-button
 * events queued in order, mouse motion turned into per-poll deltas, event dates on a hand-moved
 * clock, native cursors and close requests. Most tests push synthetic events into SDL's own queue.
 * WindowSystem::processMessages then drains that queue into Keyboard and Mouse, and only their
 * poll makes the events readable through next, nextButtonEvent and the getters. The fixture builds
 * the window before the keyboard and mouse for every test, and tears the window down after them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/NativeCursor.h"
#include "platform/PlatformError.h"
#include "platform/Sdl.h"
#include "platform/WindowSystem.h"
#include "support/ManualClock.h"

using namespace quorvel::platform;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSystem::instance().createWindowed("input", 0, 0, 320, 240, 24, 0, 0, 0);
        Keyboard::create();
        Mouse::create();
    }
    void TearDown() override {
        Keyboard::destroy();
        Mouse::destroy();
        WindowSystem::instance().destroy();
    }
    // Builds and queues one key event; a nonzero repeat marks it as an auto-repeat. The ASSERT_EQ
    // inside this void helper ends only the helper on failure, and the calling test carries on.
    static void pushKey(SDL_Scancode sc, SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE, int repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = static_cast<Uint8>(repeat);
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
};

}  // namespace

// Spot checks of keys the game binds. Decimal and hex entries mix. A key with no set-1 code, F13
// here, must map to 0.
TEST(ScanCodes, KeysTheGameTests) {
    struct Case {
        SDL_Scancode sdl;
        int set1;
    };
    const Case cases[] = {{SDL_SCANCODE_ESCAPE, 1},       {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
                          {SDL_SCANCODE_RETURN, 28},      {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_RSHIFT, 54},
                          {SDL_SCANCODE_SPACE, 57},       {SDL_SCANCODE_UP, 200},       {SDL_SCANCODE_DOWN, 208},
                          {SDL_SCANCODE_LEFT, 0xCB},      {SDL_SCANCODE_RIGHT, 0xCD},   {SDL_SCANCODE_W, 0x11},
                          {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_S, 0x1F},       {SDL_SCANCODE_D, 0x20},
                          {SDL_SCANCODE_KP_8, 0x48},      {SDL_SCANCODE_KP_5, 0x4C},    {SDL_SCANCODE_GRAVE, 0x29},
                          {SDL_SCANCODE_2, 0x03},         {SDL_SCANCODE_0, 0x0B},       {SDL_SCANCODE_M, 0x32},
                          {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_SLASH, 0x35},   {SDL_SCANCODE_F13, 0}};
    // The scancode name in the failure message shows which row failed.
    for (const Case& c : cases) EXPECT_EQ(sdlScancodeToSet1(c.sdl), c.set1) << SDL_GetScancodeName(c.sdl);
}

// Every key that types a character comes out as its PC set-1 code: rows of the US layout
// and the keypad, each a run of consecutive codes.
TEST(ScanCodes, KeysThatTypeCharacters) {
    // A run of keys whose codes count up by one from firstSet1.
    struct Run {
        int firstSet1;
        std::vector<SDL_Scancode> keys;
    };
    // For example, the first run gives "1" 0x02, so "0" is 0x0B and W is 0x11, the same values the
    // spot checks expect. The keypad run starts KP_7 at 0x47, so KP_8 is 0x48, KP_5 is 0x4C and
    // KP_PERIOD is 0x53.
    const Run runs[] = {
        {0x02, {SDL_SCANCODE_1,           SDL_SCANCODE_2,
                SDL_SCANCODE_3,           SDL_SCANCODE_4,
                SDL_SCANCODE_5,           SDL_SCANCODE_6,
                SDL_SCANCODE_7,           SDL_SCANCODE_8,
                SDL_SCANCODE_9,           SDL_SCANCODE_0,
                SDL_SCANCODE_MINUS,       SDL_SCANCODE_EQUALS,
                SDL_SCANCODE_BACKSPACE,   SDL_SCANCODE_TAB,
                SDL_SCANCODE_Q,           SDL_SCANCODE_W,
                SDL_SCANCODE_E,           SDL_SCANCODE_R,
                SDL_SCANCODE_T,           SDL_SCANCODE_Y,
                SDL_SCANCODE_U,           SDL_SCANCODE_I,
                SDL_SCANCODE_O,           SDL_SCANCODE_P,
                SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET,
                SDL_SCANCODE_RETURN,      SDL_SCANCODE_LCTRL,
                SDL_SCANCODE_A,           SDL_SCANCODE_S,
                SDL_SCANCODE_D,           SDL_SCANCODE_F,
                SDL_SCANCODE_G,           SDL_SCANCODE_H,
                SDL_SCANCODE_J,           SDL_SCANCODE_K,
                SDL_SCANCODE_L,           SDL_SCANCODE_SEMICOLON,
                SDL_SCANCODE_APOSTROPHE,  SDL_SCANCODE_GRAVE,
                SDL_SCANCODE_LSHIFT,      SDL_SCANCODE_BACKSLASH,
                SDL_SCANCODE_Z,           SDL_SCANCODE_X,
                SDL_SCANCODE_C,           SDL_SCANCODE_V,
                SDL_SCANCODE_B,           SDL_SCANCODE_N,
                SDL_SCANCODE_M,           SDL_SCANCODE_COMMA,
                SDL_SCANCODE_PERIOD,      SDL_SCANCODE_SLASH,
                SDL_SCANCODE_RSHIFT,      SDL_SCANCODE_KP_MULTIPLY,
                SDL_SCANCODE_LALT,        SDL_SCANCODE_SPACE}},
        {0x47,
         {SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_4,
          SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,
          SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD}},
    };
    for (const Run& run : runs) {
        int code = run.firstSet1;
        // code++ compares first and then moves to the next expected code, so the keys must be
        // listed in code order with no gaps.
        for (SDL_Scancode sc : run.keys) EXPECT_EQ(sdlScancodeToSet1(sc), code++) << SDL_GetScancodeName(sc);
    }
}

// Expected characters depend on the modifier: W with left shift gives 'W', and its release without
// shift gives 'w'. The 2 key with right shift gives '@' on the US layout, and UP gives no
// character (0).
TEST_F(InputTest, KeyEventsAreBufferedUntilPolled) {
    pushKey(SDL_SCANCODE_W, SDLK_w, true, KMOD_LSHIFT);
    pushKey(SDL_SCANCODE_W, SDLK_w, true, KMOD_LSHIFT, 1);  // auto-repeat: dropped
    pushKey(SDL_SCANCODE_W, SDLK_w, false);
    pushKey(SDL_SCANCODE_2, SDLK_2, true, KMOD_RSHIFT);
    pushKey(SDL_SCANCODE_UP, SDLK_UP, true);
    // After this the events sit on the keyboard's unread side; only poll hands them to next.
    WindowSystem::instance().processMessages();
    EXPECT_FALSE(Keyboard::next());  // nothing readable before the poll
    Keyboard::poll();
    struct Want {
        int key;
        bool state;
        char32_t ch;
    };
    // Four events, not five, because the repeat is never queued.
    const Want want[] = {{0x11, true, U'W'}, {0x11, false, U'w'}, {0x03, true, U'@'}, {200, true, 0}};
    for (const Want& w : want) {
        ASSERT_TRUE(Keyboard::next());
        EXPECT_EQ(Keyboard::getEventKey(), w.key);
        EXPECT_EQ(Keyboard::getEventKeyState(), w.state);
        EXPECT_EQ(Keyboard::getEventCharacter(), w.ch);
    }
    EXPECT_FALSE(Keyboard::next());
    // isKeyDown reflects the polled events: UP was pressed and never released, while W was
    // released after its press.
    EXPECT_TRUE(Keyboard::isKeyDown(200));
    EXPECT_FALSE(Keyboard::isKeyDown(0x11));
}

// Pushes kBufferSize + 10 events straight to the keyboard, bypassing SDL, with keys cycling
// 0x10..0x19. The count shows the queue keeps at most kBufferSize of them.
TEST_F(InputTest, UnreadEventsAreBoundedOldestDroppedFirst) {
    for (size_t i = 0; i < Keyboard::kBufferSize + 10; ++i) {
        Keyboard::pushEvent({0x10 + static_cast<int>(i % 10), true, 0}, false);
    }
    Keyboard::poll();
    size_t count = 0;
    int first = 0;
    while (Keyboard::next()) {
        if (count++ == 0) first = Keyboard::getEventKey();
    }
    EXPECT_EQ(count, Keyboard::kBufferSize);
    EXPECT_EQ(first, 0x10);  // the ten oldest (0x10..0x19) went first, so the next 0x10 leads
}

// Motion events carry absolute positions; getDX and getDY are the distance from the position at
// the previous poll, starting from (0, 0). The first poll ends at (15, 18), giving 15 and 18. The
// move to (5, 30) gives 5 - 15 = -10 and 30 - 18 = 12. A poll with no motion gives 0.
TEST_F(InputTest, MouseMotionSumsToThePosition) {
    auto motion = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    motion(10, 20);
    motion(15, 18);
    WindowSystem::instance().processMessages();
    Mouse::poll();
    EXPECT_EQ(Mouse::getDX(), 15);
    EXPECT_EQ(Mouse::getDY(), 18);
    motion(5, 30);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 5;
    press.button.y = 30;
    SDL_PushEvent(&press);
    WindowSystem::instance().processMessages();
    Mouse::poll();
    EXPECT_EQ(Mouse::getDX(), -10);
    EXPECT_EQ(Mouse::getDY(), 12);
    // Left is button 0 and right is button 1; the press at the current position adds no motion.
    EXPECT_TRUE(Mouse::isButtonDown(0));
    EXPECT_FALSE(Mouse::isButtonDown(1));
    Mouse::poll();
    EXPECT_EQ(Mouse::getDX(), 0);
}

// Repeated presses of the same button between two polls each stay as separate events, in arrival
// order.
TEST_F(InputTest, ButtonChangesBetweenPollsAreKeptInOrder) {
    auto button = [](Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    };
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_LEFT, false);
    button(SDL_BUTTON_RIGHT, true);
    button(SDL_BUTTON_LEFT, true);
    WindowSystem::instance().processMessages();
    // nextButtonEvent fills event only when it returns true.
    Mouse::ButtonEvent event;
    EXPECT_FALSE(Mouse::nextButtonEvent(event)) << "nothing readable before the poll";
    Mouse::poll();
    const Mouse::ButtonEvent want[] = {{0, true}, {0, false}, {1, true}, {0, true}};
    for (const Mouse::ButtonEvent& w : want) {
        ASSERT_TRUE(Mouse::nextButtonEvent(event));
        EXPECT_EQ(event.button, w.button);
        EXPECT_EQ(event.down, w.down);
    }
    EXPECT_FALSE(Mouse::nextButtonEvent(event));
    // A state set again without a change is no event.
    Mouse::button(0, true);
    Mouse::poll();
    EXPECT_FALSE(Mouse::nextButtonEvent(event));
    EXPECT_TRUE(Mouse::isButtonDown(0));
}

// SDL dates an event when it reads it from the system, so an event read now may have happened at
// any moment since the previous read: it is dated at the earliest, on the clock nothing sets back.
TEST_F(InputTest, EventsAreDatedNoLaterThanThePreviousRead) {
    // A trace on this clock: the first read is at 10'000, the frame takes 500 and the second read
    // at 10'500 dates its two events 10'000. After 16 more, the release is read at 10'516 and
    // dated 10'500. After another 16, the undated events are dated at 10'532, the clock at the
    // moment they are handed over.
    quorvel::test::ManualClock clock(10'000);
    // This read only sets the time the next read dates its events from.
    WindowSystem::instance().processMessages();
    clock.advance(500);  // a slow frame, with a key and a click made during it
    pushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    SDL_PushEvent(&press);
    WindowSystem::instance().processMessages();
    Keyboard::poll();
    Mouse::poll();
    ASSERT_TRUE(Keyboard::next());
    EXPECT_EQ(Keyboard::getEventTime(), 10'000);
    Mouse::ButtonEvent event;
    ASSERT_TRUE(Mouse::nextButtonEvent(event));
    EXPECT_EQ(event.time, 10'000);

    clock.advance(16);
    pushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
    WindowSystem::instance().processMessages();
    Keyboard::poll();
    ASSERT_TRUE(Keyboard::next());
    EXPECT_EQ(Keyboard::getEventTime(), 10'500);
    // An event handed over without a date is dated when it comes.
    clock.advance(16);
    Keyboard::pushEvent({0x10, true, 0}, false);
    Mouse::button(0, false);
    Keyboard::poll();
    Mouse::poll();
    ASSERT_TRUE(Keyboard::next());
    EXPECT_EQ(Keyboard::getEventTime(), 10'532);
    ASSERT_TRUE(Mouse::nextButtonEvent(event));
    EXPECT_EQ(event.time, 10'532);
}

// The pixel buffer must hold 16 x 16 x 4 = 1024 bytes; 10 bytes makes the constructor throw
// PlatformError. Passing nullptr to setNativeCursor is accepted.
TEST_F(InputTest, NativeCursors) {
    std::vector<uint8_t> pixels(16 * 16 * 4, 255);
    NativeCursor cursor(16, 16, 0, 0, pixels);
    EXPECT_NO_THROW(Mouse::setNativeCursor(&cursor));
    EXPECT_NO_THROW(Mouse::setNativeCursor(nullptr));
    EXPECT_THROW(NativeCursor(16, 16, 0, 0, std::vector<uint8_t>(10)), PlatformError);
}

// The SDL_QUIT event reaches isCloseRequested only through processMessages.
TEST_F(InputTest, CloseRequestFromTheQueue) {
    EXPECT_FALSE(WindowSystem::instance().isCloseRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    WindowSystem::instance().processMessages();
    EXPECT_TRUE(WindowSystem::instance().isCloseRequested());
}
