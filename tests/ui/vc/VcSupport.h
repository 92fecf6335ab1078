#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/MazeViewSupport.h"
#include "ui/SoundManager.h"
#include "ui/vc/SnowChallenge.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::test {

// Every effect the challenges may leave on the view.
struct ViewState {
    int offsetX, offsetY;
    float rotation, scaleFactor, scale;
    bool showPath, showFlood;
    size_t spotlights;
    std::string leading;
    bool operator==(const ViewState&) const = default;
};

// The game's maze view on a carved 20 x 20 maze (600 x 600 pixels at (0, 0)) under a clock the
// test moves; sound on the null device; the run's shared snow forgotten between tests.
class ChallengeTest : public MazeViewTest {
protected:
    void SetUp() override {
        ui::SoundManager::resetForTesting();
        ui::vc::SnowChallenge::resetShared();
        MazeViewTest::SetUp();
        useMaze(20, 20);
    }
    void TearDown() override {
        view->clearVisualChallenges();
        ui::vc::SnowChallenge::resetShared();
        MazeViewTest::TearDown();
        ui::SoundManager::resetForTesting();
    }

    template <class C, class... A>
    std::shared_ptr<C> add(A&&... args) {
        auto c = std::make_shared<C>(std::forward<A>(args)...);
        view->addVisualChallenge(c);
        return c;
    }
    // One frame as play runs it, after the clock moved on.
    void frame(int64_t millis = 16) {
        clock.advance(millis);
        view->update();
        draw();
    }
    ViewState viewState() const {
        return {view->getOffsetX(),         view->getOffsetY(),  view->getRotation(),  view->getScaleFactor(),
                view->getScale(),           view->getShowPath(), view->getShowFlood(), view->getSpotlights().size(),
                view->getLeadingSpotlight()};
    }
    // The effects' random source answers u from now on.
    void constantRandom(double u) {
        tessara::TessaraConstants::setUniformSource([u] { return u; });
    }
};

inline void PrintTo(const ViewState& s, std::ostream* os) {
    *os << "offset " << s.offsetX << "," << s.offsetY << " rotation " << s.rotation << " factor " << s.scaleFactor
        << " scale " << s.scale << " path " << s.showPath << " flood " << s.showFlood << " spots " << s.spotlights
        << " lead '" << s.leading << "'";
}

}  // namespace quorvel::test
