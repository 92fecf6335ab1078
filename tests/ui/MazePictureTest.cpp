// The maze drawn from its cached picture against the maze drawn tile by tile (the reference), for
// a turned maze. Turned, the picture is filtered as one texture made from tiles already scaled to
// the cells, the tiles each from their own texels, and each goes through the alpha test after its
// own filtering: along the walls' edges a pixel may show wall in one and floor in the other (up to
// some 210/255 apart), and the floors' fine grain differs a little. What must hold is the picture
// as a whole: every 8 x 8 block of pixels within 32/255 of the reference's in its mean colour (a
// cell drawn wrong, shifted or left out moves a block's mean by far more), and no more than 15% of
// the maze area's pixels more than 8/255 apart.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/MazeViewSupport.h"
#include "ui/vc/RotationChallenge.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::test {
namespace {

// Turns the view by a fixed angle, as the rotation challenge does at that moment.
class FixedTurn : public ui::vc::VisualChallenge {
public:
    explicit FixedTurn(float degrees) : mDegrees(degrees) {}
    void remove(ui::AbstractMazeRenderer& view) override { view.clearRotation(); }
    int32_t getSortOrder() const override { return ui::vc::RotationChallenge::kSortOrder; }
    int64_t getApplyRate() const override { return 0; }
    void doApply(ui::AbstractMazeRenderer& view) override {
        view.setRotation(mDegrees);
        view.setScaleFactor(ui::vc::RotationChallenge::kScaleFactor);
    }

private:
    float mDegrees;
};

constexpr int kArea = 600;  // the maze area: the window left of the status panel, 600 x 600
constexpr int kBlock = 8;
constexpr int kBlockTolerance = 32;
constexpr int kPixelTolerance = 8;
constexpr double kMostPixelsApart = 0.15;

class MazePictureTest : public MazeViewTest {
protected:
    std::vector<uint32_t> frame() {
        draw();
        glFinish();
        std::vector<uint32_t> out(size_t(kArea) * size_t(kArea));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, window->getHeight() - kArea, kArea, kArea, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
};

int part(uint32_t pixel, int k) { return int((pixel >> (8 * k)) & 255u); }

TEST_F(MazePictureTest, ATurnedMazeFromItsPictureIsTheTileByTileDrawingWithinTheTolerance) {
    struct Case {
        int level;  // jungle, tiki, prison, and the large temple maze
        float degrees;
    };
    for (const Case c : {Case{2, 25.0f}, Case{3, 60.0f}, Case{6, 300.0f}, Case{7, 80.0f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", turned " + std::to_string(c.degrees));
        setupLevel(c.level);
        view->addVisualChallenge(std::make_shared<FixedTurn>(c.degrees));
        auto& tiles = view->getTileMapRenderer();
        tiles.setTileCacheEnabled(false);
        const auto reference = frame();
        ASSERT_FALSE(tiles.drewFromTileCache());
        tiles.setTileCacheEnabled(true);
        const auto cached = frame();
        ASSERT_TRUE(tiles.drewFromTileCache());
        window->savePng(screenshotPath("maze_picture_turned_" + std::to_string(c.level) + ".png"));

        size_t apart = 0;
        for (size_t i = 0; i < reference.size(); ++i) {
            int most = 0;
            for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(part(reference[i], k) - part(cached[i], k)));
            apart += most > kPixelTolerance ? 1 : 0;
        }
        EXPECT_LE(double(apart), kMostPixelsApart * double(reference.size()));
        int worst = 0;
        for (int by = 0; by < kArea; by += kBlock)
            for (int bx = 0; bx < kArea; bx += kBlock)
                for (int k = 0; k < 3; ++k) {
                    int sum = 0;
                    for (int y = by; y < by + kBlock; ++y)
                        for (int x = bx; x < bx + kBlock; ++x) {
                            const size_t i = size_t(y) * kArea + size_t(x);
                            sum += part(reference[i], k) - part(cached[i], k);
                        }
                    worst = std::max(worst, std::abs(sum) / (kBlock * kBlock));
                }
        EXPECT_LE(worst, kBlockTolerance);
    }
}

}  // namespace
}  // namespace quorvel::test
