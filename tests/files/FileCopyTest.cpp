#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/FileCopy.h"
#include "files/FileError.h"
#include "support/TempDir.h"

using namespace quorvel;
namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

// The copy holds every byte, also of a file larger than the pieces it is copied in; a name that is
// taken is left as it is.
TEST(FileCopyTest, CopiesEveryByteToANewFileOnly) {
    test::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 + i / 256);
    for (const std::string& content : {std::string(), std::string("short"), bytes}) {
        SCOPED_TRACE(content.size());
        writeFile(dir.file("from"), content);
        fs::remove(dir.file("to"));
        ASSERT_TRUE(files::copyToNewFile(dir.file("from"), dir.file("to")));
        EXPECT_EQ(readFile(dir.file("to")), content);
    }
    writeFile(dir.file("taken"), "mine");
    EXPECT_FALSE(files::copyToNewFile(dir.file("from"), dir.file("taken")));
    EXPECT_EQ(readFile(dir.file("taken")), "mine");
}

// What cannot be copied is an error naming the path at fault, and leaves no copy behind.
TEST(FileCopyTest, FailuresNameThePathAndLeaveNoCopy) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    writeFile(dir.file("from"), "bytes");
    struct Case {
        std::string from, to, path;
    };
    const Case cases[] = {
        {dir.file("missing"), dir.file("to"), dir.file("missing")},
        {dir.file("fifo"), dir.file("to"), dir.file("fifo")},
        {dir.file("folder"), dir.file("to"), dir.file("folder")},
        {dir.file("from"), dir.file("no-folder/to"), dir.file("no-folder/to")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        try {
            files::copyToNewFile(c.from, c.to);
            ADD_FAILURE() << "no error";
        } catch (const files::FileError& e) {
            EXPECT_EQ(e.path(), c.path);
        }
        EXPECT_FALSE(fs::exists(dir.file("to")));
    }
}
