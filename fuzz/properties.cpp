// Property texts: settings.cfg and the journal (flavortext.cfg).
#include "FuzzInput.h"
#include "game/FlavorText.h"
#include "game/UserSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] { quorvel::game::UserSettings::load(s); });
    // A second stream over the same bytes, since the settings load has consumed the first; the
    // replay's name check sees only this second read's outcome, because each expectCleanRefusal
    // resets the refusal.
    auto j = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] { quorvel::game::FlavorText::load(j); });
    return 0;
}
