// A texture grid record: a picture cut into power-of-two textures.
#include "FuzzInput.h"
#include "tessara/drawable/TextureWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::tessara::util::DataInputStream in(s);
        quorvel::tessara::drawable::TextureWrapper::read(in);
    });
    return 0;
}
