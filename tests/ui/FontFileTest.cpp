/*
 * Builds font and cursor files as byte buffers, reads them back, and checks what the readers keep.
 * The checks cover font fields and glyph widths, width measuring under a scale, the cell layout
 * that build lays over the texture, and the refusal of damaged files with the right error kind.
 * Reading a font registers its texture under its name, so the fixture removes "test_font" after
 * each test, and the damaged-file cases check that nothing stays registered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "tessara/drawable/TextureManager.h"
#include "ui/CursorLoader.h"
#include "ui/Font.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;
using ui::CursorLoader;
using ui::Font;

CursorLoader::Image readCursor(const Bytes& b) {
    std::istringstream is(str(b));
    tessara::util::DataInputStream in(is);
    return CursorLoader::readImage(in);
}

// Writes the five header ints (width, height, hot spot x and y, pixel count) and then values
// pixels apart from count, so tests can make the two disagree; pixel i is 0x112233 with i in the
// low byte, read back as the bytes 0x11, 0x22, 0x33, i.
Bytes cursorFile(int32_t w, int32_t h, int32_t hx, int32_t hy, int32_t count, int32_t values) {
    Bytes b;
    for (int32_t v : {w, h, hx, hy, count}) putInt(b, v);
    for (int32_t i = 0; i < values; ++i) putInt(b, int32_t(0x11223300u + uint32_t(i)));
    return b;
}

class FontFile : public ::testing::Test {
protected:
    void TearDown() override { TextureManager::removeTexture("test_font"); }
};

// An earlier 4 x 4 texture under the same name is replaced: the width reported afterwards is the
// file's 32.
TEST_F(FontFile, ReadKeepsTheFieldsAndRegistersTheTextureReplacingAnEarlierOne) {
    TextureManager::addTexture("test_font", std::make_shared<TextureWrapper>(solid(4, 4, 0)));
    std::vector<int32_t> widths(96);
    for (int i = 0; i < 96; ++i) widths[size_t(i)] = i % 7;
    auto font = readFont(fontFile(25, widths, "test_font", 32));
    EXPECT_EQ(font->getDefaultFontSize(), 20);
    EXPECT_EQ(font->getCharHeight(), 25);
    // Widths are i % 7 by index from code 32: 'A' is index 33, width 5, and code 127 is index 95,
    // width 4.
    EXPECT_EQ(font->getCharWidth('A'), ('A' - 32) % 7);
    EXPECT_EQ(font->getCharWidth(127), 95 % 7);
    EXPECT_FLOAT_EQ(font->getScale(), 1.0f);
    EXPECT_EQ(font->getTextureName(), "test_font");
    EXPECT_EQ(TextureManager::getWidth("test_font"), 32);
    EXPECT_EQ(font->getCharLocation('A'), nullptr);  // no layout before build
}

TEST_F(FontFile, MeasuringFollowsTheScale) {
    auto font = readFont(fontFile(40, {9}));
    // Outside 32..127 (tab, newline, the bytes of a UTF-8 letter) nothing is measured.
    EXPECT_EQ(font->getWidth("\t\n\xc3\xa9"), 0);
    // The tab adds nothing, so a and b give 9 + 9.
    EXPECT_EQ(font->getWidth("a\tb"), 18);
    EXPECT_EQ(font->getWidth(""), 0);
    font->setScale(0.5f);
    EXPECT_EQ(font->getWidth("abc"), 13);  // 3 x 4.5 summed before truncation
    EXPECT_EQ(font->getHeight(), 20);
    font->setScale(1.0f);
    // A requested size of 20 on a 40-high font measures at scale 0.5 without changing the font's
    // own scale.
    EXPECT_EQ(font->getWidth("abcd", 20), 18);  // at scale 20 / 40
    EXPECT_FLOAT_EQ(font->getScale(), 1.0f);
    font->setScaleByPixelHeight(30);
    // 30 / 40 = 0.75.
    EXPECT_FLOAT_EQ(font->getScale(), 0.75f);
    font->resetScale();
    EXPECT_FLOAT_EQ(font->getScale(), 1.0f);

    auto small = readFont(fontFile(25, {9}));
    small->setScale(0.5f);
    // 25 x 0.5 = 12.5, cut to 12.
    EXPECT_EQ(small->getHeight(), 12);

    // getChar gives the code minus 32: 'A' is 33 and '~' is 94, while tab wraps below zero as an
    // unsigned 16-bit value.
    EXPECT_EQ(Font::getChar("A~", 0), 33);
    EXPECT_EQ(Font::getChar("A~", 1), 94);
    EXPECT_EQ(Font::getChar("\t", 0), uint16_t(9 - 32));
    // An index past the end of the string throws.
    EXPECT_THROW(Font::getChar("A", 1), IndexError);
}

TEST_F(FontFile, BuildLaysCellsOutRowByRowOverTheTexture) {
    // A 16 x 16 texture and 4-pixel rows: u and t advance in sixteenths.
    struct Case {
        const char* what;
        std::vector<int32_t> widths;
        int32_t height;
        int lastPlaced;  // code of the last glyph that gets a cell
        int code;        // a glyph to check ...
        float x, y;      // ... at this place
    };
    const Case cases[] = {
        // 4 per row (the fourth ends exactly at the right edge), 4 rows: all 16 of the first fit.
        {"exact right and bottom edge", {4}, 4, 32 + 15, 32 + 15, 12 / 16.0f, 4 / 16.0f},
        {"second row", {4}, 4, 32 + 15, 32 + 5, 4 / 16.0f, 12 / 16.0f},
        {"a glyph that would pass the edge starts a new row", {6}, 4, 32 + 7, 32 + 2, 0.0f, 12 / 16.0f},
        {"zero widths all fit in the first row", {0}, 4, 127, 127, 0.0f, 1.0f},
        {"a cell taller than the texture places nothing", {1}, 17, 31, 32, 0, 0},
    };
    // With width 4 the cells fill each row in fours, so code 47 (index 15) is in row 3, column 3
    // at x 12/16, and code 37 (index 5) is in row 1, column 1. y is the cell's top in texture
    // space, falling 1, 12/16, 8/16, 4/16 from row to row. Width 6 fits two per row, since a third
    // would end at 18, so 8 glyphs in 4 rows end at code 39.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto font = readFont(fontFile(c.height, c.widths));
        font->build();
        for (int code = 32; code < 128; ++code)
            EXPECT_EQ(font->getCharLocation(code) != nullptr, code <= c.lastPlaced) << code;
        if (c.lastPlaced >= 32) {
            ASSERT_NE(font->getCharLocation(c.code), nullptr);
            EXPECT_FLOAT_EQ(font->getCharLocation(c.code)->x, c.x);
            EXPECT_FLOAT_EQ(font->getCharLocation(c.code)->y, c.y);
        }
    }
}

// build looks up the font's texture by name, so removing it first must throw.
TEST_F(FontFile, BuildNeedsTheRegisteredTexture) {
    auto font = readFont(fontFile(4, {4}));
    TextureManager::removeTexture("test_font");
    EXPECT_THROW(font->build(), IllegalStateError);
}

TEST_F(FontFile, DamagedAndHostileFontFilesAreRefusedAndRegisterNothing) {
    const Bytes good = fontFile(4, {4});
    struct Case {
        const char* what;
        Bytes file;
        std::string kind;
    };
    // Overwrites the four bytes at offset with v, high byte first, the order the reader takes
    // them.
    auto patched = [&](size_t offset, int32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[offset + size_t(i)] = uint8_t(uint32_t(v) >> (8 * (3 - i)));
        return b;
    };
    // The grid fields follow the header and 96 widths (392 bytes), the two-byte name length and
    // the nine bytes of "test_font".
    const size_t grid = 392 + 2 + std::string("test_font").size();
    std::vector<Case> cases = {
        {"empty", {}, "IOError"},
        {"cell height 0", patched(4, 0), "FormatError"},
        {"negative cell height", patched(4, -24), "FormatError"},
        {"huge cell height", patched(4, 0x7fffffff), "FormatError"},
        {"negative width", patched(8 + 4 * 40, -1), "FormatError"},
        {"huge width", patched(8 + 4 * 95, 1 << 30), "FormatError"},
        {"name longer than the file",
         [&] {
             Bytes b = good;
             // Setting the high byte of the name's length asks for far more bytes than the file
             // holds.
             b[392] = 0xff;
             return b;
         }(),
         "IOError"},
        {"negative grid columns", patched(grid, -1), "FormatError"},
        {"huge grid rows", patched(grid + 4, 0x7fffffff), "FormatError"},
        {"huge texture", patched(grid + 8 + 8, 1 << 20), "FormatError"},
    };
    // Cut anywhere: in the header, the widths, the name, the grid sizes, the pixel data.
    for (size_t cut : {size_t(3), size_t(7), size_t(200), size_t(393), grid + 2, grid + 20, good.size() - 1})
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + ptrdiff_t(cut)), "IOError"});
    // Each case must throw an Error of the listed kind with a non-empty message and leave no
    // "test_font" texture registered, even when parsing got past the name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            readFont(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        EXPECT_FALSE(TextureManager::contains("test_font"));
    }
}

TEST(CursorFile, PixelsArriveInTheirOrderAsRgbaBytes) {
    // Fewer values than pixels: the rest stays transparent black.
    const auto image = readCursor(cursorFile(3, 2, 2, 1, 4, 4));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotX, 2);
    EXPECT_EQ(image.hotY, 1);
    // 3 x 2 pixels of 4 bytes each.
    ASSERT_EQ(image.rgba.size(), 24u);
    const Bytes expected = {0x11, 0x22, 0x33, 0x00, 0x11, 0x22, 0x33, 0x01, 0x11, 0x22, 0x33, 0x02,
                            0x11, 0x22, 0x33, 0x03, 0,    0,    0,    0,    0,    0,    0,    0};
    EXPECT_EQ(image.rgba, expected);
}

TEST(CursorFile, DamagedAndHostileCursorFilesAreRefused) {
    struct Case {
        const char* what;
        Bytes file;
        std::string kind;
        std::string message;
    };
    // A width and height of 0x10000 each make 2^32 pixels, more than 32 bits hold; each message
    // check needs only the listed part of the text.
    const Case cases[] = {
        {"more values than pixels", cursorFile(2, 2, 0, 0, 5, 5), "FormatError", "overflow"},
        {"a count far past the pixels", cursorFile(2, 2, 0, 0, 0x7fffffff, 4), "FormatError", "overflow"},
        {"negative count", cursorFile(2, 2, 0, 0, -1, 0), "FormatError", "pixel count"},
        {"zero width", cursorFile(0, 2, 0, 0, 0, 0), "FormatError", "size"},
        {"negative height", cursorFile(2, -2, 0, 0, 0, 0), "FormatError", "height is negative"},
        {"width x height past 32 bits", cursorFile(0x10000, 0x10000, 0, 0, 0, 0), "FormatError", "more than the 256"},
        {"hot spot right of the cursor", cursorFile(2, 2, 2, 0, 4, 4), "FormatError", "hot spot"},
        {"hot spot above the cursor", cursorFile(2, 2, 0, -1, 4, 4), "FormatError", "hot spot"},
        {"ends in the header", Bytes(7, 0), "IOError", ""},
        {"ends in the pixels", cursorFile(2, 2, 0, 0, 4, 3), "IOError", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            readCursor(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quorvel::test
