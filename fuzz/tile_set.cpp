// A tile-set file (media/tiles/*.tls): tiles, transitions, then their texture entries.
#include "FuzzInput.h"
#include "tessara/TileSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::tessara::util::DataInputStream in(s);
        quorvel::tessara::TileSet::read(in);
    });
    quorvel::fuzz::clearTextures();
    return 0;
}
