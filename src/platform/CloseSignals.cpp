/*
 * A handler for SIGINT, SIGTERM and SIGHUP sets one sig_atomic_t flag; requested reads it and take
 * reads and clears it, so signals arriving before one take count as one.
 */
#include "platform/CloseSignals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace quorvel::platform {

namespace {

volatile std::sig_atomic_t sRequested = 0;

void onCloseSignal(int) { sRequested = 1; }

}  // namespace

void CloseSignals::install() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal whose action cannot be read, or is already something other than the default, is
        // left alone.
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = &onCloseSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

bool CloseSignals::requested() { return sRequested != 0; }

bool CloseSignals::take() {
    if (!sRequested) return false;
    sRequested = 0;
    return true;
}

}  // namespace quorvel::platform
