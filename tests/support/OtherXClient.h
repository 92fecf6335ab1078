#pragma once
#include <string>

namespace quorvel::test {

// The X id of the window the current GL context draws to (the game's own), 0 when there is none
// or it is no X window.
unsigned long currentGlWindowId();
// Destroys the window as another program does (xdotool windowclose): over a connection of its own.
// True once the server has done it.
bool destroyWindowFromAnotherClient(unsigned long window);
// Maps a window that does not exist over the game's own connection and waits for the server's
// answer: one X protocol error that names no window of the game. Returns the id it used.
unsigned long requestOnAMissingWindow();
// Waits until the server has answered every request the game's connection has sent, so that the
// errors among them have reached the error handler.
void syncGameDisplay();

// Copies the application log to the standard error stream as "LEVEL message" lines while it lives:
// what a child process ended by _Exit logged can then be matched by a death test.
class LogToStderr {
public:
    LogToStderr();
    ~LogToStderr();
    LogToStderr(const LogToStderr&) = delete;
    LogToStderr& operator=(const LogToStderr&) = delete;
};

}  // namespace quorvel::test
