// One texture record (size, GL size, gzip-compressed planes), as inside every picture file.
#include "FuzzInput.h"
#include "tessara/drawable/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::tessara::util::DataInputStream in(s);
        quorvel::tessara::drawable::Texture::read(in);
    });
    return 0;
}
