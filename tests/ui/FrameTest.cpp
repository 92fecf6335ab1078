#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "support/MazeViewSupport.h"
#include "ui/SoundManager.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::test {
namespace {

using ui::AbstractMazeRenderer;

// A challenge that writes down what the view asks of it and, when applied, turns and shifts the
// view for that frame.
class RecordingChallenge : public ui::vc::VisualChallenge {
public:
    RecordingChallenge(int order, std::vector<std::string>& log, bool post = false)
        : mOrder(order), mLog(&log), mPost(post) {}
    void remove(AbstractMazeRenderer&) override { mLog->push_back("remove " + std::to_string(mOrder)); }
    void postApply(AbstractMazeRenderer&) override { mLog->push_back("post " + std::to_string(mOrder)); }
    bool needsPostApply() const override { return mPost; }
    int32_t getSortOrder() const override { return mOrder; }
    int64_t getApplyRate() const override { return 1; }
    void doApply(AbstractMazeRenderer& view) override {
        mLog->push_back("apply " + std::to_string(mOrder));
        // The view starts every frame untransformed.
        seen.push_back({view.getOffsetX(), view.getOffsetY(), int(view.getRotation()), view.getScaleFactor()});
        if (rotation != 0.0f) {
            view.setRotation(rotation);
            view.setScaleFactor(0.75f);
        }
        view.setOffset(view.getOffsetX() + 5, view.getOffsetY() + 5);
    }
    struct Seen {
        int x, y, rotation;
        float factor;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    float rotation = 0.0f;

private:
    int mOrder;
    std::vector<std::string>* mLog;
    bool mPost;
};

using FrameTest = MazeViewTest;
using Log = std::vector<std::string>;

TEST_F(FrameTest, ChallengesRunInSortOrderEveryFrameAndAreRemovedInOrder) {
    setupLevel(2);
    Log log;
    auto late = std::make_shared<RecordingChallenge>(11, log, true);
    auto early = std::make_shared<RecordingChallenge>(3, log);
    auto middle = std::make_shared<RecordingChallenge>(8, log, true);
    for (const auto& c : {late, early, middle}) view->addVisualChallenge(c);
    draw();
    EXPECT_EQ(log, (Log{"apply 3", "apply 8", "apply 11", "post 8", "post 11"}));
    EXPECT_EQ(view->getOffsetX(), 15);

    log.clear();
    clock.advance(1);
    draw();
    // Each frame begins untransformed, whatever the last one did.
    EXPECT_EQ(early->seen.back(), (RecordingChallenge::Seen{0, 0, 0, 1.0f}));
    EXPECT_EQ(late->seen.back(), (RecordingChallenge::Seen{10, 10, 0, 1.0f}));

    log.clear();
    view->removeVisualChallenge(middle);
    EXPECT_EQ(log, (Log{"remove 8"}));
    log.clear();
    view->clearVisualChallenges();
    EXPECT_EQ(log, (Log{"remove 3", "remove 11"}));
    EXPECT_TRUE(view->getVisualChallenges().empty());
}

TEST_F(FrameTest, WhileAPopupShowsOnlyThePageAndThePanelAreDrawn) {
    setupLevel(2);
    Log log;
    const Points maze = {{300, 300}, {150, 450}}, clockPivot = {{700, 414}};
    draw();
    const auto mazeShown = pixels(maze), clockShown = pixels(clockPivot);
    view->addVisualChallenge(std::make_shared<RecordingChallenge>(5, log));
    view->setPopupDisplaying(true);
    draw();
    window->savePng(screenshotPath("popup_frame.png"));
    EXPECT_TRUE(log.empty());
    // Under the popup the maze area shows the page; the panel's clock is still there.
    const auto mazeHidden = pixels(maze);
    for (size_t i = 0; i < maze.size(); ++i) EXPECT_NE(mazeHidden[i], mazeShown[i]);
    EXPECT_EQ(pixels(clockPivot), clockShown);
    view->setPopupDisplaying(false);
    draw();
    EXPECT_EQ(log, (Log{"apply 5"}));
}

TEST_F(FrameTest, FrameCounterCountsWholeSecondsAndShowsWhenAsked) {
    setupLevel(2);
    game::UserSettings::setSettingAsBoolean(game::UserSettings::DISPLAY_FPS, true);
    draw();  // the first frame only starts the count
    for (int i = 0; i < 30; ++i) {
        clock.advance(40);
        draw();
    }
    // The second ended with the 25th frame, at 1000 ms: 24 frames had been counted.
    EXPECT_EQ(view->getFPS(), 24);
    clock.advance(1000);
    draw();
    EXPECT_EQ(view->getFPS(), 6);  // frames 25 to 30
    window->savePng(screenshotPath("frame_counter.png"));
    const Frame shown;
    game::UserSettings::setSettingAsBoolean(game::UserSettings::DISPLAY_FPS, false);
    draw();
    const Frame hidden;
    // "FPS: 6" in green, whole, in the status column's free foot under the quit button: nothing
    // of it over the maze area, whatever the maze's size, nor cut off by the window's edges.
    int left = 800, top = 600, right = -1, bottom = -1, green = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (shown.at(x, y) == hidden.at(x, y)) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            const uint32_t p = shown.at(x, y);
            green += ((p >> 16) & 255) > 200 && (p >> 24) < 80 ? 1 : 0;
        }
    EXPECT_GT(green, 20);
    EXPECT_GE(left, 600) << "left of the status column";
    EXPECT_GE(top, 485 + 48) << "over the quit button";
    EXPECT_LT(bottom, 599) << "cut off at the bottom";
    EXPECT_LT(right, 799) << "cut off at the right";
    // And it reads: its letters against what lies two pixels round them (past their soft edge)
    // reach 4.5:1, the web's guideline for small text.
    auto luminance = [](uint32_t p) {
        auto lin = [](uint32_t c) {
            const double v = double(c & 0xFF) / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(p >> 24) + 0.7152 * lin(p >> 16) + 0.0722 * lin(p >> 8);
    };
    const auto& ink = AbstractMazeRenderer::kFPSColor;
    auto isLetter = [&](int x, int y) {
        const uint32_t p = shown.at(x, y);
        return std::abs(int(p >> 24) - int(ink.r * 255)) < 24 &&
               std::abs(int((p >> 16) & 255) - int(ink.g * 255)) < 24 &&
               std::abs(int((p >> 8) & 255) - int(ink.b * 255)) < 24 && p != hidden.at(x, y);
    };
    double letters = 0, around = 0;
    int letterCount = 0, aroundCount = 0;
    std::vector<bool> counted(800 * 600);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            if (!isLetter(x, y)) continue;
            letters += luminance(shown.at(x, y)), ++letterCount;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((std::abs(dx) < 2 && std::abs(dy) < 2) || nx < 0 || ny < 0 || nx >= 800 || ny >= 600) continue;
                    if (isLetter(nx, ny) || counted[size_t(ny * 800 + nx)]) continue;
                    counted[size_t(ny * 800 + nx)] = true;
                    around += luminance(shown.at(nx, ny)), ++aroundCount;
                }
        }
    ASSERT_GT(letterCount, 20);
    ASSERT_GT(aroundCount, 0);
    const double a = letters / letterCount, b = around / aroundCount;
    const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    std::cout << "frame counter's contrast " << contrast << ":1\n";
    EXPECT_GE(contrast, 4.5);
}

TEST_F(FrameTest, TurnedViewIsDrawnSmallerAndTurned) {
    setupLevel(2);
    Log log;
    auto turn = std::make_shared<RecordingChallenge>(3, log);
    turn->rotation = 40.0f;
    view->addVisualChallenge(turn);
    const Points far = {{540, 300}}, near = {{100, 300}, {400, 300}};
    const auto pageFar = pageOnly(far), pageNear = pageOnly(near);
    draw();
    window->savePng(screenshotPath("turned_view.png"));
    EXPECT_FLOAT_EQ(view->getScale(), 0.9375f * 0.75f);
    // Turned about the vertical line x = 300: the near (left) half widens and the far half
    // narrows, so the picture no longer reaches the area's right part.
    EXPECT_EQ(pixels(far), pageFar);
    const auto n = pixels(near);
    EXPECT_NE(n[0], pageNear[0]);
    EXPECT_NE(n[1], pageNear[1]);
}

TEST_F(FrameTest, FloodLoopPlaysWhileShownPausesWhileHiddenAndResumes) {
    ui::SoundManager::resetForTesting();
    setupLevel(3);                       // tiki: lava
    ui::SoundManager::setFloodSound(1);  // as the engine does when it sets up the level
    engine->startLevel(state);
    clock.advance(5000);
    view->updateGameState(state);
    ASSERT_TRUE(view->getFloodStarted());
    view->update();
    EXPECT_TRUE(ui::SoundManager::isFloodSoundPlaying());
    view->setShowFlood(false);
    view->update();
    EXPECT_TRUE(ui::SoundManager::isFloodSoundPaused());
    view->setShowFlood(true);
    view->update();
    EXPECT_TRUE(ui::SoundManager::isFloodSoundPlaying());
    EXPECT_FALSE(ui::SoundManager::isFloodSoundPaused());
    ui::SoundManager::destroy();
    ui::SoundManager::resetForTesting();
}

}  // namespace
}  // namespace quorvel::test
