// The page drawn from its composite (the background and the pictures that stay put on it, made
// once into one picture) must look exactly as drawn picture by picture, in every frame: with the
// status panel's box and clock face in it, and with them drawn after the maze where something is
// drawn over their place first.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/GlFramebuffer.h"
#include "support/MazeViewSupport.h"
#include "tessara/SpriteInstance.h"
#include "ui/vc/SnowChallenge.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::test {
namespace {

// Draws a red band across the status panel after the maze, as a challenge that draws after it
// may; with `tells` it says where beforehand.
class BandChallenge : public ui::vc::VisualChallenge {
public:
    explicit BandChallenge(bool tells = false) : mTells(tells) {}
    ui::vc::DrawnAfterMaze describeDrawing(const ui::AbstractMazeRenderer&) const override {
        if (!mTells) return {};
        return {true, ui::Rectangle(560, 280, 240, 140), 1};
    }
    void remove(ui::AbstractMazeRenderer&) override {}
    int32_t getSortOrder() const override { return 1; }
    int64_t getApplyRate() const override { return 0; }
    void doApply(ui::AbstractMazeRenderer&) override {}
    bool needsPostApply() const override { return true; }
    void postApply(ui::AbstractMazeRenderer& view) override {
        const int h = view.getWindow()->getHeight();
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2i(560, h - 280);
        glVertex2i(800, h - 280);
        glVertex2i(800, h - 420);
        glVertex2i(560, h - 420);
        glEnd();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_TEXTURE_2D);
    }

private:
    bool mTells;
};

class PageCompositeTest : public MazeViewTest {
protected:
    std::vector<uint32_t> frame() {
        draw();
        glFinish();
        std::vector<uint32_t> out(size_t(window->getWidth()) * size_t(window->getHeight()));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window->getWidth(), window->getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    // The frame drawn picture by picture, then from the composite (made after the first frame
    // that asks for it; a GL without framebuffer objects goes on picture by picture).
    void expectComposedSame(const char* what) {
        SCOPED_TRACE(what);
        view->getFramePlan().setComposesPage(false);
        const auto plain = frame();
        EXPECT_FALSE(view->getFramePlan().isPageComposed());
        view->getFramePlan().setComposesPage(true);
        frame();
        const auto composed = frame();
        EXPECT_EQ(view->getFramePlan().isPageComposed(), platform::GlFramebuffer::available());
        size_t differing = 0;
        for (size_t i = 0; i < plain.size(); ++i) differing += plain[i] != composed[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
};

TEST_F(PageCompositeTest, ThePageLooksTheSameDrawnFromItsComposite) {
    setupLevel(1);
    expectComposedSame("a level");
    view->setPopupDisplaying(true);
    expectComposedSame("under a popup");
    view->setPopupDisplaying(false);
    view->setSpotlight("torch", 300, 280, 120);
    expectComposedSame("under a spotlight");
    view->removeSpotlight("torch");
    // A sprite that stands out of the maze's floor over the panel's box: the box is drawn over it.
    useMaze(10, 10);
    auto stray = std::make_shared<tessara::SpriteInstance>(ui::TileMazeRenderer::kSpriteName,
                                                           ui::TileMazeRenderer::kAnimationIdle);
    stray->createAnimationInstance(*view->getSpriteSet());
    view->getTileMapRenderer().addSprite(stray, 10 * 16 + 4, 5 * 16 + 8);
    expectComposedSame("a sprite beside the maze, over the panel's box");
    window->savePng(screenshotPath("page_composite_sprite.png"));
    view->getTileMapRenderer().removeSprite(stray);
    expectComposedSame("the sprite gone");
    // Snow falls only within the maze's size from the window's corner: the panel's pictures stay
    // in the page's picture.
    ui::vc::SnowChallenge::resetShared();
    view->addVisualChallenge(std::make_shared<ui::vc::SnowChallenge>());
    expectComposedSame("snow falling");
    EXPECT_EQ(view->isPanelStillInPage(), platform::GlFramebuffer::available());
    view->clearVisualChallenges();
    ui::vc::SnowChallenge::resetShared();
    // The band lies over the panel's box and clock face; they are drawn over it, after the maze,
    // whether the band says so beforehand or not.
    for (bool tells : {true, false}) {
        view->clearVisualChallenges();
        view->addVisualChallenge(std::make_shared<BandChallenge>(tells));
        expectComposedSame(tells ? "something said to be drawn over the panel's pictures first"
                                 : "something drawn over the panel's pictures first");
        EXPECT_FALSE(view->isPanelStillInPage());
    }
    window->savePng(screenshotPath("page_composite_band.png"));
}

}  // namespace
}  // namespace quorvel::test
