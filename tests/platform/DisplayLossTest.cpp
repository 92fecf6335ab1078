// X protocol errors under a real window on the test run's X server: an error that says the game's
// window is gone ends the program as a lost display does; any other is logged and the program
// goes on.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

// Xlib's own error handler, where the game's is missing, calls exit() from inside the failed
// request, and that exit can hang for good: a test (or a death test's child) still running after
// this long ends with a failure that says so, rather than at ctest's limit.
constexpr unsigned kWatchdogSeconds = 20;

void onWatchdog(int) {
    static const char kText[] =
        "DisplayLossTest: still running after the watchdog's time; did an X error go to Xlib's own handler?\n";
    (void)!::write(2, kText, sizeof kText - 1);
    ::_exit(3);
}

const std::string kErrorOnAMissingWindow =
    "SEVERE X error BadWindow (invalid Window parameter) in X_MapWindow (8) on resource ";

class DisplayLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGALRM, &onWatchdog);
        ::alarm(kWatchdogSeconds);
        WindowSystem::instance().createWindowed("display loss", 0, 0, 160, 120, 24, 0, 0, 0);
    }
    void TearDown() override {
        WindowSystem::instance().destroy();
        ::alarm(0);
    }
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
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kErrorOnAMissingWindow + hex(missing)}));
}

// The log is not flooded: the first 100 errors are logged, the next one with a note that no more
// will be, the rest not at all; the program goes on. In a process of its own, which no earlier
// error has counted against.
TEST_F(DisplayLossTest, PastAHundredXErrorsTheLogNamesNoMore) {
    ASSERT_NE(test::currentGlWindowId(), 0u) << "no X window";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::LogCapture log;
            for (int i = 0; i < 150; ++i) test::requestOnAMissingWindow();
            drawAFrame();
            WindowSystem::instance().processMessages();
            const auto& lines = log.lines();
            const auto single = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.rfind(kErrorOnAMissingWindow, 0) == 0 && line.find(';') == std::string::npos;
            });
            std::cerr << "\n"
                      << lines.size() << " lines, " << single
                      << " of one error; the last: " << (lines.empty() ? "" : lines.back()) << "\nstill running"
                      << std::endl;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\n101 lines, 100 of one error; the last: SEVERE X error BadWindow \\(invalid Window parameter\\) in "
        "X_MapWindow \\(8\\) on resource 0x[0-9a-f]+; further X errors are not logged\nstill running\n$");
}

// Once the game has destroyed its window itself (at its end, or to make it again without a
// stencil buffer), an error that names the old window is no longer a lost window: it is logged and
// the program goes on to end as it meant to.
TEST_F(DisplayLossTest, AnErrorAboutTheWindowTheGameDestroyedItselfIsOnlyLogged) {
    const unsigned long window = test::currentGlWindowId();
    ASSERT_NE(window, 0u) << "no X window";
    auto* connection = test::gameConnection();
    WindowSystem::instance().destroy();
    test::LogCapture log;
    test::mapWindowOver(connection, window);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kErrorOnAMissingWindow + hex(window)}));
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
