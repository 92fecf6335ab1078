// X protocol errors under a real window on the test run's X server: an error that says the game's
// window is gone ends the program as a lost display does; any other is logged and the program
// goes on.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/DisplayLoss.h"
#include "platform/WindowSystem.h"
#include "support/LogCapture.h"
#include "support/OtherXClient.h"

using namespace quorvel;
using platform::DisplayLoss;
using platform::WindowSystem;

namespace {

std::string hex(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

class DisplayLossTest : public ::testing::Test {
protected:
    void SetUp() override { WindowSystem::instance().createWindowed("display loss", 0, 0, 160, 120, 24, 0, 0, 0); }
    void TearDown() override { WindowSystem::instance().destroy(); }
    static void drawAFrame() {
        glClear(GL_COLOR_BUFFER_BIT);
        WindowSystem::instance().swapBuffers();
        test::syncGameDisplay();
    }
};

TEST_F(DisplayLossTest, AnErrorAboutAnotherResourceIsLoggedAndTheProgramGoesOn) {
    ASSERT_NE(test::currentGlWindowId(), 0u) << "no X window";
    test::LogCapture log;
    const unsigned long missing = test::requestOnAMissingWindow();
    drawAFrame();
    WindowSystem::instance().processMessages();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"SEVERE X error BadWindow (invalid Window parameter) in "
                                                     "X_MapWindow (8) on resource " +
                                                     hex(missing)}));
}

TEST_F(DisplayLossTest, TheWindowDestroyedByAnotherClientEndsTheProgramAsALostDisplay) {
    ASSERT_NE(test::currentGlWindowId(), 0u) << "no X window";
    // A process of its own, started afresh: it makes its own window, on its own connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DisplayLoss::setAction([](const std::string& reason) { std::cerr << "action: " << reason << std::endl; });
            test::destroyWindowFromAnotherClient(test::currentGlWindowId());
            drawAFrame();
            WindowSystem::instance().processMessages();
            std::cerr << "still running" << std::endl;
        },
        ::testing::ExitedWithCode(DisplayLoss::kExitStatus),
        // Which request fails first depends on how GL draws here (GLX swap, shared-memory image).
        "action: Lost the game's window: X error (GLX)?Bad(Window|Drawable)[^\n]* in X_[A-Za-z]+ \\([^\n]+\\) on "
        "resource 0x[0-9a-f]+\n$");
}

}  // namespace
