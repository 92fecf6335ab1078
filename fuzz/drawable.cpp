// The drawable stream: tagged records of texture references and animations. Every animation read
// is also played for a few steps, as the game does once per frame, so that a record asking for
// more work than a frame can afford is found too.
#include "FuzzInput.h"
#include "tessara/drawable/Animation.h"
#include "tessara/drawable/AnimationInstance.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "util/Timer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A clock that moves on by more than the longest frame time (a rate of 1) between steps.
    static int64_t now = 0;
    quorvel::util::Timer::setSource([] { return now; }, 1000);
    auto s = quorvel::fuzz::asStream(data, size);
    quorvel::fuzz::expectCleanRefusal([&] {
        quorvel::tessara::drawable::DrawableInputStream in(s);
        while (auto d = in.readDrawable()) {
            auto animation = std::dynamic_pointer_cast<quorvel::tessara::drawable::Animation>(d);
            if (!animation) continue;
            auto instance = animation->createAnimationInstance();
            for (int step = 0; step < 3; ++step) {
                now += 1001;
                instance->animate();
            }
        }
    });
    return 0;
}
