#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "util/ResourceArchive.h"

using namespace quorvel;

namespace {

// Collects the archive's warnings while it lives; without it they go to standard error.
class WarningCapture {
public:
    WarningCapture() {
        util::ResourceArchive::setWarningSink([this](const std::string& text) { mLines.push_back(text); });
    }
    ~WarningCapture() { util::ResourceArchive::setWarningSink(nullptr); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;
    const std::vector<std::string>& lines() const { return mLines; }

private:
    std::vector<std::string> mLines;
};

size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return size_t(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

// Something under media/ that is no regular file (a folder, a link to a device) cannot stand in
// for the built-in copy: the built-in copy is used, and the warning names each path once.
TEST(ResourceArchive, AnOverrideThatIsNoRegularFileFallsBackAndIsNamedOnce) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    std::filesystem::create_directories("media/misc/intro.qxt");
    std::filesystem::create_directories("media/audio");
    std::filesystem::create_symlink("/dev/zero", "media/font.qxf");
    std::filesystem::create_symlink("/dev/urandom", "media/audio/title.ogg");
    WarningCapture warnings;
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
        const std::string line = path + " is not a regular file: the built-in copy is used";
        EXPECT_EQ(count(warnings.lines(), line), 1u) << line << "\n" << ::testing::PrintToString(warnings.lines());
    }
    EXPECT_EQ(warnings.lines().size(), 3u);

    // Once the path has served, the same trouble is named again.
    std::filesystem::remove("media/font.qxf");
    std::ofstream("media/font.qxf") << "mine";
    EXPECT_FALSE(util::ResourceArchive::locate("media/font.qxf")->isEmbedded());
    std::filesystem::remove("media/font.qxf");
    std::filesystem::create_symlink("/dev/zero", "media/font.qxf");
    util::ResourceArchive::locate("media/font.qxf");
    EXPECT_EQ(count(warnings.lines(), "media/font.qxf is not a regular file: the built-in copy is used"), 2u);
}

// Before the application hands over its log (tools, early start-up), the warning still reaches
// someone.
TEST(ResourceArchive, WithoutASinkTheWarningGoesToStandardError) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    std::filesystem::create_directories("media/font.qxf");
    testing::internal::CaptureStderr();
    util::ResourceArchive::locate("media/font.qxf");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: media/font.qxf is not a regular file: the built-in copy is used\n");
}

namespace {}  // namespace

// A file under media/ that the game may not read (its mode, a folder it may not enter) is no
// override: the built-in copy is used with a warning giving the system's reason. Without a
// built-in copy, opening the file names it and the reason.
TEST(ResourceArchive, AnOverrideTheGameMayNotReadFallsBackWithTheReason) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    std::filesystem::create_directories("media/audio");
    std::filesystem::create_directories("media/misc");
    std::ofstream("media/audio/title.ogg") << "mine";
    std::ofstream("media/misc/intro.qxt") << "mine";
    std::ofstream("media/notes.txt") << "mine";
    ::chmod(dir.path().c_str(), 0755);
    ::chmod("media", 0755);
    ::chmod("media/audio", 0755);
    ::chmod("media/audio/title.ogg", 0);
    ::chmod("media/notes.txt", 0);
    ::chmod("media/misc", 0);
    const auto user = test::unprivilegedUser();
    if (!user) GTEST_SKIP() << "no user whom file permissions hold";
    const auto result = test::runAsUser(*user, [] {
        if (::access("media/audio/title.ogg", R_OK) == 0) return std::string("skip");
        std::ostringstream out;
        WarningCapture warnings;
        for (int round = 0; round < 2; ++round) {
            for (const char* path : {"media/audio/title.ogg", "media/misc/intro.qxt"}) {
                auto location = util::ResourceArchive::locate(path);
                if (!location || !location->isEmbedded() ||
                    location->readAll() != util::ResourceArchive::findEmbedded(path)->readAll())
                    out << path << ": not the built-in copy\n";
            }
            auto notes = util::ResourceArchive::locate("media/notes.txt");
            try {
                if (!notes) throw std::runtime_error("none");
                notes->open();
                out << "media/notes.txt opened\n";
            } catch (const std::exception& e) {
                out << "error: " << e.what() << "\n";
            }
        }
        for (const std::string& line : warnings.lines()) out << "warning: " << line << "\n";
        return out.str();
    });
    ::chmod("media/misc", 0755);
    if (!result) GTEST_SKIP() << "could not run a child process as a user whom file permissions hold";
    if (*result == "skip") GTEST_SKIP() << "the user the test runs as may read a file of mode 000";
    EXPECT_EQ(*result,
              "error: media/notes.txt (Permission denied)\n"
              "error: media/notes.txt (Permission denied)\n"
              "warning: media/audio/title.ogg cannot be read (Permission denied): the built-in copy is used\n"
              "warning: media/misc/intro.qxt cannot be read (Permission denied): the built-in copy is used\n");
}
