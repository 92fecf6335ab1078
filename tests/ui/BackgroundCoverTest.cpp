#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/MazeViewSupport.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::test {
namespace {

// Shifts, shrinks or turns the maze every frame, as the quake and the rotation do.
class ViewChallenge : public ui::vc::VisualChallenge {
public:
    ViewChallenge(int dx, int dy, float factor, float rotation)
        : mDx(dx), mDy(dy), mFactor(factor), mRotation(rotation) {}
    void remove(ui::AbstractMazeRenderer&) override {}
    int32_t getSortOrder() const override { return 1; }
    int64_t getApplyRate() const override { return 0; }
    void doApply(ui::AbstractMazeRenderer& view) override {
        view.setOffset(mDx, mDy);
        if (mFactor != 1.0f) view.setScaleFactor(mFactor);
        view.setRotation(mRotation);
    }

private:
    int mDx, mDy;
    float mFactor, mRotation;
};

struct CoverCase {
    const char* name;
    int columns, rows;
    int dx, dy;
    float factor;
    float rotation;
    bool torch;
    bool stencil;
    int locale;
    bool onBlack;
};

// Square mazes that fill the area's width or leave a border, mazes lower or narrower than the
// area, shifted mazes (one partly off the window), a shrunk one, turned ones (steep, past the side
// and back, and one whose near side reaches over the status panel's boxes), and the torch with
// and without a stencil buffer (turned too, or shifted into the status panel); the locales' floor
// tiles in turn. Last, whether nothing but black (or the cleared window) lies under the floor.
const CoverCase kCases[] = {
    {"fills", 10, 10, 0, 0, 1.0f, 0.0f, false, true, 0, true},
    {"border7", 7, 7, 0, 0, 1.0f, 0.0f, false, true, 1, true},
    {"border38", 38, 38, 0, 0, 1.0f, 0.0f, false, true, 2, true},
    {"large40", 40, 40, 0, 0, 1.0f, 0.0f, false, true, 3, true},
    {"odd13x9", 13, 9, 0, 0, 1.0f, 0.0f, false, true, 4, true},
    {"low12x5", 12, 5, 0, 0, 1.0f, 0.0f, false, true, 0, true},
    {"narrow5x12", 5, 12, 0, 0, 1.0f, 0.0f, false, true, 1, true},
    {"shifted", 26, 26, -7, 9, 1.0f, 0.0f, false, true, 2, true},
    {"shifted_off", 10, 10, 230, -40, 1.0f, 0.0f, false, true, 3, false},
    {"shrunk", 20, 20, 3, -2, 0.85f, 0.0f, false, true, 4, true},
    {"turned", 20, 20, 0, 0, 0.85f, 30.0f, false, true, 0, false},
    {"torch_stencil", 38, 38, 4, -3, 1.0f, 0.0f, true, true, 1, true},
    {"torch_lights", 38, 38, 4, -3, 1.0f, 0.0f, true, false, 2, true},
    {"torch_stencil_shifted_off", 10, 10, 230, -40, 1.0f, 0.0f, true, true, 3, true},
    {"turned_torch_stencil", 38, 38, 4, -3, 1.0f, 30.0f, true, true, 3, false},
    {"turned_torch_lights", 40, 40, 4, -3, 0.85f, 20.0f, true, false, 4, false},
    {"turned_steep_shifted", 13, 9, -6, 11, 0.85f, 80.0f, false, true, 1, false},
    {"turned_past_side", 26, 26, 0, 0, 0.85f, 95.0f, false, true, 2, false},
    {"turned_back", 7, 7, 3, 5, 0.85f, 290.0f, false, false, 0, false},
    {"turned_into_panel", 40, 40, 0, 0, 1.0f, 335.0f, false, true, 1, false},
};

// A failing case names itself and its settings.
void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name << " (" << c.columns << "x" << c.rows << " cells, shifted " << c.dx << "," << c.dy << ", scale "
        << c.factor << ", turned " << c.rotation << ", " << (c.torch ? "torch" : "no torch") << ", "
        << (c.stencil ? "stencil" : "no stencil") << ", locale " << c.locale << ")";
}

TEST(BackgroundCoverCases, PrintByNameAndSettings) {
    EXPECT_EQ(::testing::PrintToString(kCases[11]),
              "torch_stencil (38x38 cells, shifted 4,-3, scale 1, turned 0, torch, stencil, locale 1)");
}

class BackgroundCoverTest : public MazeViewTest, public ::testing::WithParamInterface<CoverCase> {};

// The background is left out where the maze lies. Drawn over two clear colours, a frame is the
// same picture only if every pixel was drawn: the maze fills all it hides, and the background
// all the rest.
TEST_P(BackgroundCoverTest, EveryPixelOfThePlayFrameIsDrawn) {
    const CoverCase& c = GetParam();
    tessara::drawable::Window::setStencilBits(c.stencil ? 1 : 0);
    useMaze(c.columns, c.rows, c.locale);
    view->addVisualChallenge(std::make_shared<ViewChallenge>(c.dx, c.dy, c.factor, c.rotation));
    if (c.torch) view->setSpotlight("torch", 300, 280, 120);
    const auto magenta = frameOver(1, 0, 1);
    window->savePng(screenshotPath(std::string("cover_") + c.name + ".png"));
    const int w = window->getWidth(), h = window->getHeight();
    auto expectSame = [&](const std::vector<uint8_t>& other, const char* what) {
        ASSERT_EQ(magenta.size(), other.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < other.size(); i += 4)
            if (magenta[i] != other[i] || magenta[i + 1] != other[i + 1] || magenta[i + 2] != other[i + 2])
                if (differing++ == 0) first = i / 4;
        EXPECT_EQ(differing, 0u) << what << " pixel at (" << first % size_t(w) << ", " << h - 1 - int(first / size_t(w))
                                 << ")";
    };
    expectSame(frameOver(0, 1, 0), "first undrawn");
    // Over black, as the game clears, the darkness leaves out what is black already: the same
    // picture all the same.
    expectSame(frameOver(0, 0, 0), "first different");
    // Over black the page is made into one picture with its still pictures for the next frame,
    // which draws it from there: the same picture again.
    expectSame(frameOver(0, 0, 0), "first different from the composed page");
    EXPECT_TRUE(view->getFramePlan().isPageComposed());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Unturned and away from the status panel's boxes, the floor lies on black, and its picture
    // may go without the alpha test.
    EXPECT_EQ(view->getTileMapRenderer().isBlackBeneath(), c.onBlack);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundCoverTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
