#pragma once
#include <functional>
#include <string>

struct SDL_Window;

namespace quorvel::platform {

// What happens when the display goes away under the running program: the connection to the X
// display breaks (the X server ends, as it does first when Ctrl-C or a time-out stops an xvfb-run
// group), or another program destroys the game's window. Xlib's own answer to both is exit(),
// without a word in the log; with a broken connection its static destructors then talk to the dead
// display and spin forever. Here the registered action runs (it must not touch the display) and
// the process ends at once. Any other X protocol error is logged and the game goes on.
class DisplayLoss {
public:
    // The exit status of a process that lost its display: -1, as for every failure that ends the game.
    static constexpr int kExitStatus = 255;

    // Work to do before the process ends: log, release what needs no display. Replaces any earlier
    // action; an empty action does nothing.
    static void setAction(std::function<void(const std::string& reason)> action);
    // Hooks the X error handlers when SDL drives an X display; does nothing otherwise.
    static void install();
    // The window whose loss (a BadWindow or BadDrawable naming it) ends the game; null when the
    // game itself is about to destroy it. Does nothing for a window on another video driver.
    static void watchWindow(SDL_Window* window);
    // Reports the loss on the standard error stream, runs the action and ends the process.
    [[noreturn]] static void lost(const std::string& reason);
};

}  // namespace quorvel::platform
