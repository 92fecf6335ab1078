// An Ogg Vorbis sound file, decoded completely as the sound pool decodes it.
#include "FuzzInput.h"
#include "ui/sound/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] { quorvel::ui::sound::SoundFile::read(s); });
    return 0;
}
