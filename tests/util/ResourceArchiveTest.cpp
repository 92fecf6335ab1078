#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "util/ResourceArchive.h"

using namespace quorvel;

// Something under media/ that is no regular file (a folder, a link to a device) cannot stand in
// for the built-in copy: the built-in copy is used, and the log says so once for each path.
TEST(ResourceArchive, AnOverrideThatIsNoRegularFileFallsBackAndIsNamedOnce) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    std::filesystem::create_directories("media/misc/intro.qxt");
    std::filesystem::create_directories("media/audio");
    std::filesystem::create_symlink("/dev/zero", "media/font.qxf");
    std::filesystem::create_symlink("/dev/urandom", "media/audio/title.ogg");
    test::LogCapture log;
    const std::string paths[] = {"media/misc/intro.qxt", "media/font.qxf", "media/audio/title.ogg"};
    for (int round = 0; round < 2; ++round) {
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            auto location = util::ResourceArchive::locate(path);
            ASSERT_TRUE(location);
            EXPECT_TRUE(location->isEmbedded());
            EXPECT_EQ(location->readAll(), util::ResourceArchive::findEmbedded(path)->readAll());
        }
    }
    for (const std::string& path : paths) {
        const std::string line = "WARNING " + path + " is not a regular file: the built-in copy is used";
        EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), line), 1) << line << "\n"
                                                                               << ::testing::PrintToString(log.lines());
    }
    EXPECT_EQ(log.lines().size(), 3u);
}
