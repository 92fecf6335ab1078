#pragma once
#include <string>

namespace quorvel::platform {

// The native modal box, run in a process of its own (this program again, started by show): the
// game waits for it, but a close signal (CloseSignals) ends that wait as OK would, and the box
// goes with the game however the game ends.
class AlertBox {
public:
    // How the box ended.
    enum class Outcome {
        Closed,    // the player closed it
        Signal,    // a close signal arrived before or while it was up; it was taken down
        NotShown,  // no box could be shown (no display, no process to run it), or its process was killed
    };
    // Shows the box with the text as it stands (the caller wraps it) and waits for it.
    static Outcome show(const std::string& title, const std::string& text);

    // The first argument of this program run as the box.
    static constexpr const char* kArgument = "--alert-box";
    // The box's process: main hands its arguments here when the first is kArgument. Returns the
    // process's exit status.
    static int runBox(int argc, char** argv);
};

}  // namespace quorvel::platform
