// The bitmap font (media/font.qxf): cell size, advances, name and the glyph texture.
#include "ui/Font.h"

#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::tessara::util::DataInputStream in(s);
        quorvel::ui::Font::read(in);
    });
    quorvel::fuzz::clearTextures();
    return 0;
}
