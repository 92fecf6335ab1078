// A count or size that the ui's media formats leave undefined is damage: the file is refused with
// an error naming it, the field and the value. What the formats define (a bundle's count of 0 or
// less, the font's default size that nothing reads) is read as they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "support/TempDir.h"
#include "tessara/drawable/Texture.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureWrapper.h"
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

// A bundle of one picture (one 2 x 2 piece) with one int of its texture record replaced.
Bytes bundleWith(size_t offset, int32_t v) {
    Bytes b = writeBytes([](tessara::util::DataOutputStream& out) {
        out.writeInt(1);
        out.writeUTF("neg_picture");
        tessara::drawable::TextureWrapper(solid(2, 2, rgba(1, 2, 3))).write(out);
    });
    const size_t record = 4 + 2 + std::string("neg_picture").size() + 8;
    for (int i = 0; i < 4; ++i) b[record + offset + size_t(i)] = uint8_t(uint32_t(v) >> (8 * (3 - i)));
    return b;
}

void writeFile(const std::string& path, const Bytes& file) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

TEST(NegativeFields, AreRefusedNamingTheFileTheFieldAndTheValue) {
    struct Case {
        std::string path;
        Bytes file;
        std::string message;  // after "<path>: "
    };
    const Case cases[] = {
        // The bundle of the title page, its picture drawn 0x7fffffff pixels wide.
        {"media/misc/intro.qxt", bundleWith(0, 0x7fffffff),
         "The texture width is 2147483647, more than the " + std::to_string(tessara::drawable::Texture::kMaxDrawnSize) +
             " allowed"},
        {"media/misc/game.qxt", bundleWith(4, -3), "The texture height is negative: -3"},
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
        writeFile(c.path, c.file);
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

// A bundle's count of 0 or less means none: the bundle reads as empty (the holder then says that it
// holds no pictures), and nothing after the count is read. The font's default size is read by
// nothing, so no value of it is refused.
TEST(NegativeFields, DefinedByTheFormatsAreReadAsTheySay) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    const auto namesBefore = tessara::drawable::TextureManager::getNames();
    for (int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE("picture count " + std::to_string(count));
        Bytes file = ints({count});
        file.resize(file.size() + 40, 0xEE);
        writeFile("media/misc/highscores.qxt", file);
        try {
            auto set = ui::TextureSet::load("highscores", "media/misc/highscores.qxt", false);
            EXPECT_TRUE(set->getNames().empty());
        } catch (const Error& e) {
            ADD_FAILURE() << describe(e);
        }
        EXPECT_EQ(tessara::drawable::TextureManager::getNames(), namesBefore);
    }
    for (int32_t size : {0, -20, INT32_MIN}) {
        SCOPED_TRACE("default font size " + std::to_string(size));
        writeFile("media/font.qxf", fontWith(0, size));
        try {
            auto font = ui::Font::load("media/font.qxf");
            EXPECT_EQ(font->getDefaultFontSize(), size);
            EXPECT_EQ(font->getCharHeight(), 4);
        } catch (const Error& e) {
            ADD_FAILURE() << describe(e);
        }
        tessara::drawable::TextureManager::removeTexture("test_font");
    }
}

}  // namespace
}  // namespace quorvel::test
