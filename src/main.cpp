#include <csignal>
#include <cstring>

#include "Quorvel.h"
#include "platform/AlertBox.h"
#include "platform/CloseSignals.h"

int main(int argc, char** argv) {
    // A write to a closed pipe (a standard error stream nobody reads any more, a socket) fails
    // where it is made and is handled there. Left at its default, the signal would end the game
    // without a word, and with it a score still waiting to be saved.
    std::signal(SIGPIPE, SIG_IGN);
    // The game's alert box runs as this program again.
    if (argc > 1 && std::strcmp(argv[1], quorvel::platform::AlertBox::kArgument) == 0) {
        return quorvel::platform::AlertBox::runBox(argc, argv);
    }
    quorvel::platform::CloseSignals::install();
    return quorvel::Quorvel::main(argc, argv);
}
