/*
 * Runs a challenge's doApply only when its apply rate allows, and records the time of every run.
 */
#include "ui/vc/VisualChallenge.h"

#include "tessara/TessaraConstants.h"

namespace quorvel::ui::vc {

void VisualChallenge::apply(AbstractMazeRenderer& view) {
    if (getApplyRate() < 0) return;
    const int64_t now = tessara::TessaraConstants::currentTimeMillis();
    if (mLastApply == 0 || now - mLastApply >= getApplyRate()) {
        doApply(view);
        mLastApply = now;
    }
}

}  // namespace quorvel::ui::vc
