// The high-score file (highscores.dat, version 1).
#include "FuzzInput.h"
#include "game/highscore/HighScoreManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    using quorvel::game::highscore::HighScoreManager;
    // Any game error the parse raises is recorded as the refusal; other exceptions escape and fail
    // the run.
    quorvel::fuzz::expectCleanRefusal([&] { HighScoreManager::parseHighScoreFileVersion1(s); });
    // Runs whether or not the parse was refused, so no score state from this input carries into
    // the next.
    HighScoreManager::reset();
    return 0;
}
