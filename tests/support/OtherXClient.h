#pragma once
#include <string>

struct _XDisplay;

namespace quorvel::test {

// The X id of the window the current GL context draws to (the game's own), 0 when there is none
// or it is no X window.
unsigned long currentGlWindowId();
// The game's own connection to the X server, found through the current GL window (null when there
// is none). It stays open after the game destroys its window, as long as SDL's video runs.
_XDisplay* gameConnection();
// Destroys the window as another program does (xdotool windowclose): over a connection of its own.
// True once the server has done it.
bool destroyWindowFromAnotherClient(unsigned long window);
// Maps a window that does not exist over the game's own connection and waits for the server's
// answer: one X protocol error that names no window of the game. Returns the id it used.
unsigned long requestOnAMissingWindow();
// Maps the given window over the given connection and waits for the server's answer (an X protocol
// error when the window no longer exists).
void mapWindowOver(_XDisplay* connection, unsigned long window);
// Waits until the server has answered every request the game's connection has sent, so that the
// errors among them have reached the error handler.
void syncGameDisplay();

}  // namespace quorvel::test
