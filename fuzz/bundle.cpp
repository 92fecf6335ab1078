// A texture bundle (media/misc/*.qxt), read as start-up reads it but without uploading.
#include "FuzzInput.h"
#include "ui/TextureSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::tessara::util::DataInputStream in(s);
        quorvel::ui::TextureSet::read("fuzz", false, in);
    });
    quorvel::fuzz::clearTextures();
    return 0;
}
