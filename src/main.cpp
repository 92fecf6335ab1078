#include <csignal>

#include "Quorvel.h"

int main(int argc, char** argv) {
    // A write to a closed pipe (a standard error stream nobody reads any more, a socket) fails
    // where it is made and is handled there. Left at its default, the signal would end the game
    // without a word, and with it a score still waiting to be saved.
    std::signal(SIGPIPE, SIG_IGN);
    return quorvel::Quorvel::main(argc, argv);
}
