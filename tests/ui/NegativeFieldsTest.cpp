// A count or size below zero in one of the ui's media files is damage: the file is refused with
// an error naming it, the field and the value, and is never taken for an empty one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "support/TempDir.h"
#include "tessara/drawable/TextureManager.h"
#include "ui/CursorLoader.h"
#include "ui/Font.h"
#include "ui/TextureSet.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

Bytes ints(std::initializer_list<int32_t> values) {
    Bytes b;
    for (int32_t v : values) putInt(b, v);
    return b;
}

// The shipped-format font file with one int replaced.
Bytes fontWith(size_t offset, int32_t v) {
    Bytes b = fontFile(4, {4});
    for (int i = 0; i < 4; ++i) b[offset + size_t(i)] = uint8_t(uint32_t(v) >> (8 * (3 - i)));
    return b;
}

TEST(NegativeFields, AreRefusedNamingTheFileTheFieldAndTheValue) {
    struct Case {
        std::string path;
        Bytes file;
        std::string message;  // after "<path>: "
    };
    const Case cases[] = {
        {"media/misc/generic.qxt", ints({-1}), "The picture count is negative: -1"},
        {"media/misc/intro.qxt", ints({int32_t(0x80000000)}), "The picture count is negative: -2147483648"},
        {"media/font.qxf", fontWith(0, -20), "The default font size is negative: -20"},
        {"media/font.qxf", fontWith(4, -24), "The cell height is negative: -24"},
        {"media/font.qxf", fontWith(8 + 4 * ('H' - 32), -1), "The advance width of character 72 is negative: -1"},
        {"media/cursors/default.qxc", ints({-2, 2, 0, 0, 0}), "The cursor width is negative: -2"},
        {"media/cursors/go.qxc", ints({2, -2, 0, 0, 0}), "The cursor height is negative: -2"},
        {"media/cursors/stop.qxc", ints({2, 2, 0, 0, -1}), "The cursor pixel count is negative: -1"},
    };
    const std::vector<std::function<void(const std::string&)>> readers = {
        [](const std::string& p) { ui::TextureSet::load(p, p, false); },
        [](const std::string& p) { ui::Font::load(p); },
        [](const std::string& p) { ui::CursorLoader::load(p); },
    };
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const auto namesBefore = tessara::drawable::TextureManager::getNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + ": " + c.message);
        std::filesystem::create_directories(std::filesystem::path(c.path).parent_path());
        std::ofstream(c.path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        const auto& read = readers[c.path.find(".qxt") != std::string::npos   ? 0
                                   : c.path.find(".qxf") != std::string::npos ? 1
                                                                              : 2];
        try {
            read(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), "FormatError");
            EXPECT_EQ(std::string(e.what()), c.path + ": " + c.message);
        }
        EXPECT_EQ(tessara::drawable::TextureManager::getNames(), namesBefore);
        for (const std::string& name : tessara::drawable::TextureManager::getNames())
            if (std::find(namesBefore.begin(), namesBefore.end(), name) == namesBefore.end())
                tessara::drawable::TextureManager::removeTexture(name);
        std::filesystem::remove(c.path);
    }
}

}  // namespace
}  // namespace quorvel::test
