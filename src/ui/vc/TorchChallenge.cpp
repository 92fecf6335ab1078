#include "ui/vc/TorchChallenge.h"

#include "ui/AbstractMazeRenderer.h"

namespace quorvel::ui::vc {

void TorchChallenge::doApply(AbstractMazeRenderer& view) {
    const tessara::Point& hero = view.getAvatarPixels();
    if (mSpotlight) {
        mSpotlight->setLocation(hero.x, hero.y);
        return;
    }
    mSpotlight = view.setSpotlight(KEY, hero.x, hero.y, mRadius);
    // Without a stencil buffer only the first lights shine; the hero's own light is one of them.
    view.setLeadingSpotlight(KEY);
}

void TorchChallenge::remove(AbstractMazeRenderer& view) {
    view.removeSpotlight(KEY);
    view.setLeadingSpotlight("");
    mSpotlight.reset();
}

}  // namespace quorvel::ui::vc
