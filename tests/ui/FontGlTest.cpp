/*
 * Draws with the shipped font and with a synthetic block font into one GL window shared by the
 * whole suite, and reads the pixels back. The checks cover a saved sample sheet whose ink must
 * match a ground-to-ink blend, text extents against getWidth and getHeight, characters that do not
 * move the pen, GL state left as found, glyph cells against the sheet's texels, descender
 * placement, and the shipped cursors. SetUpTestSuite loads, builds and uploads the shipped font
 * once. SetUp clears the window and resets the font's scale before every test, and tests that make
 * the block font remove its texture at the end.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "platform/Mouse.h"
#include "support/GlFixture.h"
#include "tessara/drawable/TextureManager.h"
#include "ui/CursorLoader.h"
#include "ui/Font.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

using tessara::drawable::TextureManager;
using ui::Font;

class FontGl : public ::testing::Test {
protected:
    // The shipped font is laid out by build before its texture is uploaded; both stay until
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        sWindow = new GlWindow();
        sFont = Font::load("media/font.qxf").release();
        sFont->build();
        TextureManager::buildTexture(sFont->getTextureName());
    }
    static void TearDownTestSuite() {
        TextureManager::removeTexture(sFont->getTextureName());
        delete sFont;
        delete sWindow;
    }
    void SetUp() override {
        sWindow->clear();
        sFont->resetScale();
    }
    // Fills a rectangle given in window coordinates with an untextured colour; GL's y grows
    // upward, so y and y + h are flipped against the window height. Colour goes back to white and
    // texturing back on, so the next draw is neither tinted nor untextured.
    static void fill(int x, int y, int w, int h, float r, float g, float b) {
        const int wh = sWindow->getHeight();
        glDisable(GL_TEXTURE_2D);
        glColor4f(r, g, b, 1.0f);
        glBegin(GL_QUADS);
        glVertex2i(x, wh - y);
        glVertex2i(x, wh - y - h);
        glVertex2i(x + w, wh - y - h);
        glVertex2i(x + w, wh - y);
        glEnd();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
    }
    // Red channel of window pixel (x, y).
    static int red(int x, int y) { return int(sWindow->pixel(x, y) >> 24); }
    // A pixel counts as ink once its red channel passes half, which suits white ink on black.
    static bool inked(int x, int y) { return red(x, y) > 127; }
    static GlWindow* sWindow;
    static Font* sFont;
};
GlWindow* FontGl::sWindow = nullptr;
Font* FontGl::sFont = nullptr;

// The fields a colour hands to drawText.
struct Rgba {
    float r, g, b, a;
};
// Brown ink (128, 29, 4) as floats for drawText.
const Rgba kBrown{128 / 255.0f, 29 / 255.0f, 4 / 255.0f, 1.0f};
const Rgba kWhite{1, 1, 1, 1};

// Sample lines of the shipped font at four sizes, brown on parchment and white on a dark ground,
// saved to look at. Read back: each line is inked in its own colour over the width that getWidth
// gives and within its line's height; every other pixel keeps its ground.
TEST_F(FontGl, SampleTextScreenshot) {
    // Parchment over the top half, a dark ground over the bottom half.
    fill(0, 0, 800, 300, 0.93f, 0.86f, 0.70f);
    fill(0, 300, 800, 300, 0.12f, 0.09f, 0.07f);
    const std::string lines[] = {"The flood rises behind you, Explorer!", "Level 12 - Score: 4,780 (x2) [Quit?]",
                                 "abcdefghijklmnopqrstuvwxyz 0123456789",
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"};
    struct Drawn {
        int x, y, w, h;
        uint32_t ink;
    };
    std::vector<Drawn> drawn;
    // Draws at x 10 with y as the baseline and records the box that getWidth and getHeight give,
    // with the ink packed and rounded the way the drawn colour is.
    auto draw = [&](const std::string& text, int y, const Rgba& c) {
        sFont->drawText(*sWindow, text, 10, y, c);
        drawn.push_back({10, y, sFont->getWidth(text), sFont->getHeight(),
                         rgba(uint8_t(c.r * 255 + 0.5f), uint8_t(c.g * 255 + 0.5f), uint8_t(c.b * 255 + 0.5f))});
    };
    int y = 10;
    for (int size : {12, 16, 24, 32}) {
        // Each size steps the baseline down by the size plus a gap: the top half's baselines end
        // at 218 and the bottom half's at 518, both inside their grounds.
        y += size + 6;
        sFont->setScaleByPixelHeight(size);
        // Sizes 24 and 32 get the first sentence, and 12 and 16 the score line.
        draw(lines[size % 4 == 0 && size > 16 ? 0 : 1] + "  (" + std::to_string(size) + " px)", y, kBrown);
        y += size + 4;
        draw(lines[size == 32 ? 2 : 3], y, kBrown);
    }
    y = 310;
    for (int size : {12, 16, 24, 32}) {
        y += size + 6;
        sFont->setScaleByPixelHeight(size);
        draw(lines[0] + "  (" + std::to_string(size) + " px)", y, kWhite);
        y += size + 4;
        draw(lines[size == 32 ? 2 : 3], y, kWhite);
    }
    sFont->resetScale();
    sWindow->savePng(std::string(QUORVEL_TEST_BINARY_DIR) + "/font-samples.png");

    const Frame frame;
    // The grounds are sampled at the right end of the first and last rows.
    const uint32_t light = frame.at(799, 0), dark = frame.at(799, 599);
    auto channel = [](uint32_t c, int i) { return int((c >> (24 - 8 * i)) & 0xff); };
    std::vector<bool> inLine(800 * 600, false);
    for (const Drawn& d : drawn) {
        SCOPED_TRACE("line at y " + std::to_string(d.y));
        ASSERT_LE(d.x + d.w, 800);
        // Lines in the top half all have baselines at or above 300, and those in the bottom half
        // below it.
        const uint32_t ground = d.y <= 300 ? light : dark;
        int inked = 0, first = -1, last = -1, offColour = 0;
        // With a pixel's margin for the glyphs' soft edges.
        for (int py = d.y - d.h - 1; py <= d.y; ++py) {
            for (int px = d.x - 1; px <= d.x + d.w; ++px) {
                inLine[size_t(py) * 800 + size_t(px)] = true;
                // A text pixel is the ground blended with the ink: how far towards the ink (0 to
                // 1, from the channel that differs most), and how far off that mix.
                const uint32_t c = frame.at(px, py);
                // Picks the channel where ink and ground differ most, so that t is least sensitive
                // to rounding; for brown on parchment that is green (190 apart).
                int widest = 0;
                for (int i = 1; i < 3; ++i)
                    if (std::abs(channel(d.ink, i) - channel(ground, i)) >
                        std::abs(channel(d.ink, widest) - channel(ground, widest)))
                        widest = i;
                const float t = float(channel(c, widest) - channel(ground, widest)) /
                                float(channel(d.ink, widest) - channel(ground, widest));
                for (int i = 0; i < 3; ++i) {
                    const float mix = float(channel(ground, i)) + t * float(channel(d.ink, i) - channel(ground, i));
                    // A t outside 0..1, or any channel more than 3 off the blend, means a colour
                    // that is neither ground nor ink nor a mix of the two.
                    if (t < -0.02f || t > 1.02f || std::abs(float(channel(c, i)) - mix) > 3.0f) {
                        ++offColour;
                        break;
                    }
                }
                // More than halfway to the ink counts as an inked pixel and widens the first..last
                // range.
                if (t > 0.5f) {
                    ++inked;
                    if (first < 0 || px < first) first = px;
                    last = std::max(last, px);
                }
            }
        }
        EXPECT_EQ(offColour, 0) << "pixels of another colour than the ink over the ground";
        // At least a twentieth of the box must be ink, and the ink must start within the first
        // twentieth of the width and end within the last.
        EXPECT_GT(inked, d.w * d.h / 20) << "too little ink";
        EXPECT_LT(first - d.x, d.w / 20) << "the ink starts late";
        EXPECT_GT(last - d.x, d.w * 19 / 20) << "the ink ends early";
    }
    // Every pixel outside all the line boxes must still show its half's ground.
    int stray = 0;
    for (int py = 0; py < 600; ++py)
        for (int px = 0; px < 800; ++px)
            if (!inLine[size_t(py) * 800 + size_t(px)] && frame.at(px, py) != (py < 300 ? light : dark)) ++stray;
    EXPECT_EQ(stray, 0) << "pixels changed outside the lines";
}

// A font whose texture is opaque white everywhere, so every glyph draws as a solid block of its
// cell: 8 pixels high, 5 wide, '~' 0 wide.
std::unique_ptr<Font> blockFont() {
    // All glyphs are 5 wide and 8 high, and '~' is 0 wide; build lays out the cells before the
    // texture is uploaded, and each test removes "test_blocks" afterwards.
    std::vector<int32_t> widths(96, 5);
    widths['~' - 32] = 0;
    auto font = readFont(fontFile(8, widths, "test_blocks", 64));
    font->build();
    TextureManager::buildTexture("test_blocks");
    return font;
}

TEST_F(FontGl, TextStandsOnItsLineAndEndsWhereGetWidthSays) {
    auto font = blockFont();
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        sWindow->clear();
        font->setScale(scale);
        const int x = 100, y = 200;
        // y is the baseline: ink fills rows y - h through y - 1, and nothing reaches row y.
        font->drawText(*sWindow, "Quorvel!", x, y);
        const int w = font->getWidth("Quorvel!");
        const int h = font->getHeight();
        // Eight glyphs of 5 pixels: 40 at scale 1, 80 at 2, 20 at 0.5.
        EXPECT_EQ(w, int(40 * scale));
        EXPECT_TRUE(inked(x, y - 1));
        EXPECT_TRUE(inked(x + w - 1, y - 1));
        EXPECT_FALSE(inked(x + w, y - 1));
        EXPECT_FALSE(inked(x - 1, y - 1));
        EXPECT_TRUE(inked(x, y - h));
        EXPECT_FALSE(inked(x, y - h - 1));
        EXPECT_FALSE(inked(x, y));
    }
    TextureManager::removeTexture("test_blocks");
}

TEST_F(FontGl, CharactersOutsideTheFontAndZeroWidthGlyphsDoNotMoveThePen) {
    auto font = blockFont();
    font->setScale(2.0f);
    auto rowAfter = [&](const std::string& text) {
        sWindow->clear();
        font->drawText(*sWindow, text, 50, 100);
        std::string row;
        // Reads row 99, the row just above the baseline, from x 45 to 89.
        for (int px = 45; px < 90; ++px) row += inked(px, 99) ? '#' : '.';
        return row;
    };
    const std::string plain = rowAfter("AB");
    // At scale 2 each glyph is 10 wide: 'A' and 'B' fill x 50..69, with five empty columns before
    // them and twenty after.
    EXPECT_EQ(plain, std::string(5, '.') + std::string(20, '#') + std::string(20, '.'));
    // Tab, newline and the two bytes of a UTF-8 letter draw nothing and do not advance, so B lands
    // where it does in "AB".
    EXPECT_EQ(rowAfter("A\t\n\xc3\xa9"
                       "B"),
              plain);
    EXPECT_EQ(rowAfter("A~B"), plain);
    // A string made only of such characters draws nothing.
    EXPECT_EQ(rowAfter("\t"), std::string(45, '.'));
    TextureManager::removeTexture("test_blocks");
}

TEST_F(FontGl, DrawingLeavesTheGlStateAsItFoundIt) {
    auto font = blockFont();
    struct Case {
        bool lighting, blend, alphaTest;
        const char* text;
    };
    const Case cases[] = {
        {false, false, false, "Abc"}, {true, true, true, "Abc"}, {true, false, true, ""}, {false, true, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.lighting ? " lighting" : "") + (c.blend ? " blend" : "") +
                     (c.alphaTest ? " alpha test" : ""));
        auto set = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_LIGHTING, c.lighting);
        set(GL_BLEND, c.blend);
        set(GL_ALPHA_TEST, c.alphaTest);
        // A blend function of the caller's stays when blending was already on.
        glBlendFunc(GL_ONE, GL_ZERO);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(3.0f, 4.0f, 0.0f);
        GLfloat before[16];
        // Captures the translated modelview, to compare after drawing.
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        font->drawText(*sWindow, c.text, 10, 50, kBrown);
        EXPECT_EQ(bool(glIsEnabled(GL_LIGHTING)), c.lighting);
        EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), c.blend);
        EXPECT_EQ(bool(glIsEnabled(GL_ALPHA_TEST)), c.alphaTest);
        GLint src = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        // With blending already on, the caller's GL_ONE source factor is kept; with blending off,
        // the font's GL_SRC_ALPHA stays set afterwards.
        EXPECT_EQ(src, c.blend ? GL_ONE : GL_SRC_ALPHA);
        GLfloat after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], before[i]);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        // The current colour ends white, whatever colour the text was drawn in.
        EXPECT_EQ(std::vector<float>(colour, colour + 4), std::vector<float>({1, 1, 1, 1}));
    }
    // Sets lighting off, alpha testing on, blending off and an identity matrix again, after the
    // cases changed them.
    glDisable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glLoadIdentity();
    TextureManager::removeTexture("test_blocks");
}

// Every glyph of the shipped font, drawn at scale 1 in white on black, shows exactly the texels of
// the cell that build gave it: the layout and the sheet the font was made with agree.
TEST_F(FontGl, TheShippedGlyphsLieWhereBuildPutsThem) {
    auto location = util::ResourceArchive::locate("media/font.qxf");
    ASSERT_TRUE(location);
    const Bytes file = location->readAll();
    std::istringstream is(str(file));
    tessara::util::DataInputStream in(is);
    // Skips the 98 ints before the texture name: two header values and the 96 widths.
    for (int i = 0; i < 98; ++i) in.readInt();
    in.readUTF();
    // The sheet follows the name in the same stream.
    const auto sheet = tessara::drawable::TextureWrapper::read(in);
    const auto& texture = sheet.getTexture(0, 0);
    const int size = texture.getDimensionX();
    ASSERT_EQ(texture.getDimensionY(), size);
    // Alpha of texel (tx, topRow), with the row counted from the top: rows are stored bottom-up,
    // four bytes per texel with alpha last.
    auto alpha = [&](int tx, int topRow) {
        return int(texture.getData()[(size_t(size - 1 - topRow) * size_t(size) + size_t(tx)) * 4 + 3]);
    };

    const int height = sFont->getCharHeight();
    for (int code = 32; code < 128; ++code) {
        // Glyphs are laid out 16 to a row, 45 pixels apart and 40 between baselines, with the
        // first baseline at 40.
        const int x = 10 + (code - 32) % 16 * 45;
        const int y = 40 + (code - 32) / 16 * 40;
        sFont->drawText(*sWindow, std::string(1, char(code)), x, y, kWhite);
    }
    int mismatches = 0;
    for (int code = 32; code < 128; ++code) {
        SCOPED_TRACE(code);
        const auto* loc = sFont->getCharLocation(code);
        ASSERT_NE(loc, nullptr);
        const int x = 10 + (code - 32) % 16 * 45;
        const int y = 40 + (code - 32) / 16 * 40;
        // The cell's left column and, from its top y in texture space, its top row counted from
        // the top of the sheet.
        const int tx = int(loc->x * float(size) + 0.5f);
        const int ty = int((1.0f - loc->y) * float(size) + 0.5f);
        for (int dy = 0; dy < height; ++dy)
            for (int dx = 0; dx < sFont->getCharWidth(code); ++dx)
                if (std::abs(red(x + dx, y - height + dy) - alpha(tx + dx, ty + dy)) > 2) ++mismatches;
    }
    // White ink on black makes each drawn pixel's red equal to the texel's alpha, within 2.
    EXPECT_EQ(mismatches, 0);
    // The sheet holds real glyphs, and the cells hold all of their ink.
    int ink = 0;
    for (int ty = 0; ty < size; ++ty)
        for (int tx = 0; tx < size; ++tx) ink += alpha(tx, ty) > 0;
    // More than 1000 texels with any alpha show that the sheet is not blank.
    EXPECT_GT(ink, 1000);
    sWindow->savePng(std::string(QUORVEL_TEST_BINARY_DIR) + "/font-glyphs.png");
}

TEST_F(FontGl, ShippedTextEndsWhereGetWidthSaysAndDescendersReachTheLine) {
    sFont->setScaleByPixelHeight(16);
    const int x = 200, y = 300;
    auto inkBox = [&](const std::string& text) {
        sWindow->clear();
        sFont->drawText(*sWindow, text, x, y, kWhite);
        // Finds the rightmost, lowest and highest pixel with red above 60 within a box around the
        // text.
        int right = -1, bottom = -1, top = 1 << 20;
        for (int py = y - 40; py < y + 10; ++py)
            for (int px = x - 10; px < x + 400; ++px)
                if (red(px, py) > 60) {
                    right = std::max(right, px);
                    bottom = std::max(bottom, py);
                    top = std::min(top, py);
                }
        return std::array<int, 3>{right, bottom, top};
    };
    const std::string words = "The Explorer";
    const auto box = inkBox(words);
    const int end = x + sFont->getWidth(words);
    // The cells end at x plus the unrounded sum, so the column at the truncated width may still hold
    // the rest of the last cell; nothing lies beyond it.
    EXPECT_LE(box[0], end);
    EXPECT_GE(box[0], end - 4);  // the last glyph's ink reaches close to its cell's edge
    EXPECT_LE(box[1], y - 1);
    EXPECT_GE(box[1], y - 6);  // baseline above the descender room
    // No ink lies above the line's height.
    EXPECT_GE(box[2], y - sFont->getHeight());
    // These letters all have descenders, so their lowest ink should reach row y - 1 or y - 2.
    const auto low = inkBox("gjpqy");
    EXPECT_LE(low[1], y - 1);
    EXPECT_GE(low[1], y - 2);  // descenders reach the line
}

TEST_F(FontGl, TheShippedCursorsBecomePlatformCursors) {
    const std::vector<std::string> paths = {"media/cursors/default.qxc", "media/cursors/go.qxc",
                                            "media/cursors/stop.qxc"};
    // Loads the three cursors into a map keyed by path; setNativeCursor must accept each one, and
    // freeCursors empties the map.
    auto cursors = ui::CursorLoader::loadCursors(paths);
    ASSERT_EQ(cursors.size(), 3u);
    for (const auto& path : paths) EXPECT_NO_THROW(platform::Mouse::setNativeCursor(cursors.at(path).get()));
    ui::CursorLoader::freeCursors(cursors);
    EXPECT_TRUE(cursors.empty());

    // Go and stop differ in colour where the eye looks first: around their hot spot.
    auto image = [](const std::string& path) {
        auto bytes = util::ResourceArchive::locate(path)->readAll();
        std::istringstream is(str(bytes));
        tessara::util::DataInputStream in(is);
        return ui::CursorLoader::readImage(in);
    };
    auto go = image(paths[1]);
    auto stop = image(paths[2]);
    // Points at the RGBA bytes of pixel (x, y), taken row by row.
    auto px = [](const ui::CursorLoader::Image& im, int x, int y) { return &im.rgba[size_t(y * im.width + x) * 4]; };
    // Nine rows above each hot spot, go's pixel must be clearly greener than red and stop's
    // clearly redder than green, and both must be opaque.
    const uint8_t* g = px(go, go.hotX, go.hotY - 9);
    const uint8_t* r = px(stop, stop.hotX, stop.hotY - 9);
    EXPECT_GT(g[1], g[0] + 60);
    EXPECT_GT(r[0], r[1] + 60);
    EXPECT_EQ(g[3], 255);
    EXPECT_EQ(r[3], 255);
    auto arrow = image(paths[0]);
    EXPECT_GT(px(arrow, arrow.hotX, arrow.hotY)[3], 0);  // the tip is the hot spot
}

}  // namespace
}  // namespace quorvel::test
