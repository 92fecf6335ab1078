/*
 * Hides the hero's trail on each application and shows it again when the challenge is removed.
 */
#include "ui/vc/NoPathChallenge.h"

#include "ui/AbstractMazeRenderer.h"

namespace quorvel::ui::vc {

void NoPathChallenge::doApply(AbstractMazeRenderer& view) { view.setShowPath(false); }

void NoPathChallenge::remove(AbstractMazeRenderer& view) { view.setShowPath(true); }

}  // namespace quorvel::ui::vc
