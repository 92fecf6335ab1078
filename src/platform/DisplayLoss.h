#pragma once
#include <functional>
#include <string>

namespace quorvel::platform {

// What happens when the connection to the X display breaks under the running program (the X
// server ends, as it does first when Ctrl-C or a time-out stops an xvfb-run group). Xlib's own
// answer is exit(), whose static destructors then talk to the dead display and spin forever; here
// the registered action runs (it must not touch the display) and the process ends at once.
class DisplayLoss {
public:
    // The exit status of a process that lost its display: -1, as for every failure that ends the game.
    static constexpr int kExitStatus = 255;

    // Work to do before the process ends: log, release what needs no display. Replaces any earlier
    // action; an empty action does nothing.
    static void setAction(std::function<void(const std::string& reason)> action);
    // Hooks the X I/O error handler when SDL drives an X display; does nothing otherwise.
    static void install();
    // Reports the loss on the standard error stream, runs the action and ends the process.
    [[noreturn]] static void lost(const std::string& reason);
};

}  // namespace quorvel::platform
