// The close signals as a process meets them: each at its default action is caught and asks the
// game to close; one the starter ignored (nohup's SIGHUP, a script's background job's SIGINT)
// stays ignored.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/CloseSignals.h"

using quorvel::platform::CloseSignals;

namespace {

struct CloseSignal {
    int number;
    const char* name;
};
constexpr CloseSignal kCloseSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

std::string disposition(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    if (now.sa_handler == SIG_IGN) return "ignored";
    if (now.sa_handler == SIG_DFL) return "at its default";
    return "caught";
}

}  // namespace

// Each signal in turn ignored at the start, the other two at their default. In a process of its
// own, started afresh: install changes the whole process's signal actions.
TEST(CloseSignalsTest, AnIgnoredSignalStaysIgnoredAndTheOthersAskToClose) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const CloseSignal& ignored : kCloseSignals) {
        std::string expected = "\n";
        for (const CloseSignal& s : kCloseSignals) {
            expected += std::string(s.name) +
                        (s.number == ignored.number ? " ignored, raised: no close\n" : " caught, raised: close\n");
        }
        EXPECT_EXIT(
            {
                sigset_t signals;
                sigemptyset(&signals);
                for (const CloseSignal& s : kCloseSignals) {
                    std::signal(s.number, s.number == ignored.number ? SIG_IGN : SIG_DFL);
                    sigaddset(&signals, s.number);
                }
                ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
                CloseSignals::install();
                std::cerr << "\n";
                for (const CloseSignal& s : kCloseSignals) {
                    const std::string how = disposition(s.number);
                    std::raise(s.number);
                    std::cerr << s.name << " " << how << ", raised: " << (CloseSignals::take() ? "close" : "no close")
                              << "\n";
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), expected)
            << ignored.name << " ignored at the start";
    }
}
