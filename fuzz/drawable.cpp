// The drawable stream: tagged records of texture references and animations.
#include "FuzzInput.h"
#include "tessara/drawable/DrawableInputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::tessara::drawable::DrawableInputStream in(s);
        while (in.readDrawable()) {
        }
    });
    return 0;
}
