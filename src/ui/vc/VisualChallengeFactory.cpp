/*
 * Maps each descriptor kind to a new challenge object. It installs a level's list on a view,
 * clearing the old challenges before any new one is made.
 */
#include "ui/vc/VisualChallengeFactory.h"

#include "ui/AbstractMazeRenderer.h"
#include "ui/vc/InvisibleFloodChallenge.h"
#include "ui/vc/LightningChallenge.h"
#include "ui/vc/MouseOverlayChallenge.h"
#include "ui/vc/NoPathChallenge.h"
#include "ui/vc/QuakeChallenge.h"
#include "ui/vc/RotationChallenge.h"
#include "ui/vc/SearchLightChallenge.h"
#include "ui/vc/SnowChallenge.h"
#include "ui/vc/TorchChallenge.h"
#include "util/Errors.h"

namespace quorvel::ui::vc {

using game::VisualChallengeKind;

std::shared_ptr<VisualChallenge> VisualChallengeFactory::create(const game::VisualChallengeDescriptor& d) {
    switch (d.kind) {
        case VisualChallengeKind::InvisibleFlood:
            return std::make_shared<InvisibleFloodChallenge>();
        case VisualChallengeKind::Lightning:
            return std::make_shared<LightningChallenge>();
        case VisualChallengeKind::MouseOverlay:
            return std::make_shared<MouseOverlayChallenge>();
        case VisualChallengeKind::NoPath:
            return std::make_shared<NoPathChallenge>();
        case VisualChallengeKind::Quake:
            return std::make_shared<QuakeChallenge>();
        case VisualChallengeKind::Rotation:
            return std::make_shared<RotationChallenge>();
        case VisualChallengeKind::SearchLight:
            return std::make_shared<SearchLightChallenge>();
        case VisualChallengeKind::Torch:
            // A radius of zero or less takes the descriptor's default torch radius.
            return std::make_shared<TorchChallenge>(
                d.radius > 0 ? d.radius : game::VisualChallengeDescriptor::kDefaultTorchRadius);
        case VisualChallengeKind::Snow:
            return std::make_shared<SnowChallenge>();
    }
    // Reached only for a kind value that no case lists.
    throw IllegalArgumentError("Unknown visual challenge kind " + std::to_string(int(d.kind)));
}

std::vector<std::shared_ptr<VisualChallenge>> VisualChallengeFactory::create(
    const std::vector<game::VisualChallengeDescriptor>& descriptors) {
    std::vector<std::shared_ptr<VisualChallenge>> list;
    // One challenge per descriptor, in the descriptors' order; repeated kinds give separate
    // objects.
    list.reserve(descriptors.size());
    for (const auto& d : descriptors) list.push_back(create(d));
    return list;
}

void VisualChallengeFactory::setLevelChallenges(AbstractMazeRenderer& view,
                                                const std::vector<game::VisualChallengeDescriptor>& descriptors) {
    // Clearing comes first because constructing a quake loads its sound, so the old challenges
    // must release theirs before the new ones are made.
    view.clearVisualChallenges();
    // The view applies them by sort order, not by this list's order.
    for (auto& c : create(descriptors)) view.addVisualChallenge(std::move(c));
}

}  // namespace quorvel::ui::vc
