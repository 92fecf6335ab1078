#pragma once

namespace quorvel::platform {

// SIGINT (Ctrl-C), SIGTERM (a time-out, a parent's stop, a shutdown) and SIGHUP (the terminal
// closed) ask the game to close, as its window's close button does. They are caught from the
// first moment of the run, so that one arriving while the game starts up or while an alert box
// is up is kept for the close rather than ending the process in the middle of its work.
class CloseSignals {
public:
    // Catches the three signals where nobody chose another action (nohup's "ignore" stays).
    static void install();
    // True once a signal arrived and until take() has taken it.
    static bool requested();
    // True once per signal that arrived: the window system turns it into a close request.
    static bool take();
};

}  // namespace quorvel::platform
