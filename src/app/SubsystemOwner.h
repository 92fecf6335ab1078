#pragma once
#include <exception>
#include <string>

#include "logging/AppLog.h"

namespace quorvel::app {

// Takes down a process-wide subsystem that start-up made (the window, the keyboard, the mouse,
// the sound, the controller): its release runs once, when the owner goes. Made right after the
// subsystem, into an optional member declared in start-up order, so that the members take the
// subsystems down in reverse by themselves and a start-up that failed halfway takes down just
// what it had made.
class SubsystemOwner {
public:
    using Release = void (*)();

    explicit SubsystemOwner(Release release) : mRelease(release) {}
    ~SubsystemOwner() {
        try {
            mRelease();
        } catch (const std::exception& e) {
            // Shutting down goes on: what is left still has to go.
            logging::appLogger().warning(std::string("Could not release a subsystem: ") + e.what());
        }
    }
    SubsystemOwner(const SubsystemOwner&) = delete;
    SubsystemOwner& operator=(const SubsystemOwner&) = delete;

private:
    Release mRelease;
};

}  // namespace quorvel::app
