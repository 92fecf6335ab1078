#include "platform/AlertBox.h"

#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/CloseSignals.h"

namespace quorvel::platform {

namespace {

// The box's exit status when SDL could show no box, and when this program could not be run again.
constexpr int kNotShownStatus = 3;
constexpr int kNotRunStatus = 127;

// The box in this process, which no signal ends: where no process of its own can run it.
AlertBox::Outcome showHere(const std::string& title, const std::string& text) {
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
    return shown ? AlertBox::Outcome::Closed : AlertBox::Outcome::NotShown;
}

// SDL runs its X box in a child of its own. The box's process leads a process group, so that the
// game takes that child down with it; a box whose game has ended does the same.
void takeDownTheGroup(int) { ::kill(0, SIGKILL); }

void sleepMilliseconds(long milliseconds) {
    const timespec wait{0, milliseconds * 1000000L};
    ::nanosleep(&wait, nullptr);
}

}  // namespace

AlertBox::Outcome AlertBox::show(const std::string& title, const std::string& text) {
    if (CloseSignals::requested()) return Outcome::Signal;
    const std::string parent = std::to_string(::getpid());
    const pid_t box = ::fork();
    if (box < 0) return showHere(title, text);
    if (box == 0) {
        // Only what is safe between fork and exec in a program with threads.
        ::setpgid(0, 0);
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGHUP, SIG_IGN);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const char* const argv[] = {"quorvel", kArgument, parent.c_str(), title.c_str(), text.c_str(), nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(kNotRunStatus);
    }
    ::setpgid(box, box);
    bool signalled = false;
    while (true) {
        if (CloseSignals::requested()) {
            signalled = true;
            break;
        }
        // Left unreaped (WNOWAIT): see below.
        siginfo_t ended{};
        if (::waitid(P_PID, box, &ended, WEXITED | WNOHANG | WNOWAIT) == 0) {
            if (ended.si_pid == box) break;
        } else if (errno != EINTR) {
            return Outcome::Closed;  // reaped elsewhere
        }
        sleepMilliseconds(50);
    }
    // However the box's process ended, its whole group goes: SDL's child, the box on the screen,
    // outlives a box's process that was killed outright (a crash, the out-of-memory killer). Not
    // yet reaped, the box's process keeps its number from naming another process's group.
    ::kill(-box, SIGKILL);
    int status = 0;
    while (::waitpid(box, &status, 0) < 0 && errno == EINTR) {
    }
    if (signalled) return Outcome::Signal;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Outcome::Closed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNotRunStatus) return showHere(title, text);
    return Outcome::NotShown;
}

int AlertBox::runBox(int argc, char** argv) {
    if (argc != 5) return kNotShownStatus;
    // (The game made this process a group leader; started by hand it must be one before its
    // group is taken down.)
    if (::setpgid(0, 0) != 0) return kNotShownStatus;
    struct sigaction action {};
    action.sa_handler = &takeDownTheGroup;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    // The game may have ended before the box's process was told to follow it.
    if (std::to_string(::getppid()) != argv[2]) return kNotShownStatus;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[3], argv[4], nullptr) != 0) return kNotShownStatus;
    return 0;
}

}  // namespace quorvel::platform
