#pragma once
#include <cstdint>
#include <string>

namespace quorvel::ui::vc {

// nearest(random x range): a uniform draw in [0, range) rounded half up, from the effects' random
// source (the tile engine's uniform source, which tests can set).
int32_t nearestRandom(double range);
// Whether the sound pool holds the sound id (false while sound is off).
bool soundLoaded(int id);
// Whether the play list holds an instance under the key.
bool soundListed(const std::string& key);
// Looping off and stopped, when the play list holds the key.
void stopLoop(const std::string& key);

}  // namespace quorvel::ui::vc
