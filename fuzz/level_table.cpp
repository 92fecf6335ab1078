// The game configuration: the input is the plain text, enciphered here as the build enciphers
// 1.dat, then read back through the deciphering stream into a game state.
#include <memory>

#include "FuzzInput.h"
#include "game/GameState.h"
#include "util/EncryptedInputStream.h"
#include "util/EncryptedOutputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ostringstream enciphered;
    {
        quorvel::util::EncryptedOutputStream out(enciphered);
        out.write(data, 0, size);
        out.flush();
    }
    std::istringstream raw(enciphered.str());
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::util::EncryptedInputStream in(raw);
        auto state = std::make_unique<quorvel::game::GameState>();
        state->initialize(in);
    });
    return 0;
}
