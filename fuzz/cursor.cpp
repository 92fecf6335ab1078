// A mouse cursor file (media/cursors/*.qxc): size, hot spot and pixel values.
#include "FuzzInput.h"
#include "ui/CursorLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::tessara::util::DataInputStream in(s);
        quorvel::ui::CursorLoader::readImage(in);
    });
    return 0;
}
