/*
 * Draws through the UI classes into one 800 x 600 GL window per test and reads the framebuffer
 * back to check exact pixels. The tests cover screen-relative primitives, a popup and its buttons,
 * wrapped and aligned labels, throbbing labels and buttons, the screen's logo and score, a
 * background drawn around a covered rectangle, and a full screenshot. Each test first registers
 * flat-colour pictures with addPicture, then uploads them with upload(), clears the window,
 * renders, and only then captures a Frame. Throbber is driven through static calls, so the tests
 * that use it reset it before and after.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/GlFixture.h"
#include "support/UiTestSupport.h"
#include "tessara/drawable/Window.h"
#include "ui/Popup.h"
#include "ui/PopupInput.h"
#include "ui/Screen.h"
#include "ui/TextureSet.h"
#include "ui/Throbber.h"
#include "ui/frameplan/FramePlan.h"
#include "ui/widgets/ButtonText.h"
#include "ui/widgets/InputBox.h"
#include "ui/widgets/Label.h"
#include "util/ResourceArchive.h"

namespace uitest {
namespace {

using quorvel::tessara::drawable::TextureManager;
using quorvel::tessara::drawable::Window;
using quorvel::test::Frame;
using quorvel::test::GlWindow;
using quorvel::test::rgba;
using quorvel::ui::Color;
using quorvel::ui::Popup;
using quorvel::ui::PopupInput;
using quorvel::ui::Screen;
using quorvel::ui::Throbber;
using quorvel::ui::widgets::InputBox;
using quorvel::ui::widgets::Label;

// Turns a UI colour into the packed value Frame returns, scaling each channel from 0..1 to a byte
// and rounding to nearest: a channel of 0.5 gives 127.5 + 0.5 = 128, where plain truncation would
// give 127 and miss the drawn pixel by one.
uint32_t rgbaOf(const Color& c) {
    auto b = [](float v) { return uint8_t(v * 255.0f + 0.5f); };
    return rgba(b(c.r), b(c.g), b(c.b));
}

// The colour a pixel reads after mWin.clear() when nothing has been drawn on it.
const uint32_t kBlack = rgba(0, 0, 0);

// Creates the screenshots directory below the test binary directory on every call, so the PNG can
// be written without a separate setup step, and returns the full path of the named file.
std::string shotPath(const std::string& name) {
    std::filesystem::create_directories(std::string(QUORVEL_TEST_BINARY_DIR) + "/screenshots");
    return std::string(QUORVEL_TEST_BINARY_DIR) + "/screenshots/" + name;
}

// Gives each test a fresh 800 x 600 GL window; window() hands out the Window singleton the UI
// draws into, and upload() builds every texture added so far, so it must come after the last
// addPicture and before the first draw.
class UiDraw : public ::testing::Test {
protected:
    GlWindow mWin{800, 600};
    Window* window() { return &Window::getWindow(); }
    void upload() { TextureManager::buildTextures(); }
};

TEST_F(UiDraw, OperationsDrawInScreenCoordinates) {
    const uint32_t red = rgba(255, 0, 0), half = rgba(0, 0, 255, 128);
    addPicture("ud_half", 32, 32, half);
    upload();
    PlainScreen page(nullptr, window());
    page.setBounds(100, 50, 300, 300);
    mWin.clear();
    // Coordinates are relative to the page's bounds origin (100, 50): this square covers screen x
    // 110..129 and y 60..79, which the first four checks probe at its corners and just outside
    // them.
    page.drawRect(10, 10, 20, 20, Color(255, 0, 0));
    // The corners land at (200, 60), (240, 60) and (200, 100): the right angle is at (200, 60) and
    // the long side runs from (240, 60) to (200, 100).
    page.drawTriangle(100, 10, 140, 10, 100, 50, Color(0, 255, 0));
    page.drawRect(200, 10, 32, 32, Color(255, 255, 255));
    // The 32 x 32 half-alpha blue texture lands on the white square at screen x 300..331, y
    // 60..91, halving red and green there while blue stays at 255.
    page.drawBlendedTexture(*TextureManager::getTexture("ud_half"), 200, 10);
    Frame f;
    EXPECT_EQ(f.at(110, 60), red);
    EXPECT_EQ(f.at(129, 79), red);
    EXPECT_EQ(f.at(109, 60), kBlack);
    EXPECT_EQ(f.at(130, 80), kBlack);
    EXPECT_EQ(f.at(202, 62), rgba(0, 255, 0));  // inside the triangle near its right angle
    EXPECT_EQ(f.at(236, 96), kBlack);           // beyond its long side
    // Half blue over white, and the blend and alpha-test state put back as they were.
    uint32_t mixed = f.at(310, 70);
    // The top byte is red: 255 x (1 - 128/255) = 127, with room of 2 for rounding in the blend.
    EXPECT_NEAR(int(mixed >> 24), 127, 2);
    EXPECT_EQ((mixed >> 8) & 0xFF, 255u);
    // The blended draw must not leave blending on or alpha testing off for the draws that follow
    // it.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(UiDraw, PopupIsCentredWithItsButtonsAtTheirWindowPositions) {
    const uint32_t bg = rgba(40, 60, 200), ok = rgba(20, 200, 20), cancel = rgba(200, 20, 20);
    addPicture("popup_generic", 500, 300, bg);
    addPicture("ok_off", 80, 40, ok);
    addPicture("ok_on", 80, 40, ok);
    addPicture("cancel_off", 80, 40, cancel);
    addPicture("cancel_on", 80, 40, cancel);
    auto font = blockFont();
    upload();
    Popup popup(window(), font.get(), "", "");
    mWin.clear();
    popup.render();
    Frame f;
    // A 500 x 300 picture centred in 800 x 600 starts at ((800 - 500) / 2, (600 - 300) / 2) =
    // (150, 150) and ends at (649, 449); the next checks sit on those edges and one pixel outside
    // them.
    EXPECT_EQ(f.at(150, 150), bg);
    EXPECT_EQ(f.at(649, 449), bg);
    EXPECT_EQ(f.at(149, 150), kBlack);
    EXPECT_EQ(f.at(650, 449), kBlack);
    // OK at (423, 21) and Cancel at (423, 124) inside the popup.
    EXPECT_EQ(f.at(573, 171), ok);
    EXPECT_EQ(f.at(652, 210), ok);  // 80 wide: beyond this narrow popup's right edge
    EXPECT_EQ(f.at(653, 210), kBlack);
    // One pixel left of and one above the OK button's corner (150 + 423, 150 + 21) = (573, 171) is
    // still the popup's ground.
    EXPECT_EQ(f.at(572, 171), bg);
    EXPECT_EQ(f.at(573, 170), bg);
    EXPECT_EQ(f.at(649, 210), ok);
    // Cancel's corner is (150 + 423, 150 + 124) = (573, 274); it is 40 high, so its last row is
    // 313, and row 314 below it is ground again.
    EXPECT_EQ(f.at(573, 274), cancel);
    EXPECT_EQ(f.at(573, 273), bg);
    EXPECT_EQ(f.at(649, 313), cancel);
    EXPECT_EQ(f.at(600, 314), bg);
}

TEST_F(UiDraw, LabelLinesAreWrappedAndAlignedInTheirBox) {
    auto font = blockFont(20, 10);
    upload();
    // A 100 x 100 box at (100, 100), border 2, padding 3: text area (105, 105) to (194, 194);
    // "one two three" wraps into "one two" (70 pixels) and "three" (50), each 20 high.
    struct Case {
        const char* what;
        int h, v;
        int x1, top1, x2, top2;  // left edge and top row of each line
    } cases[] = {
        {"left, top", Label::LEFT, Label::TOP, 105, 105, 105, 125},
        {"right, bottom", Label::RIGHT, Label::BOTTOM, 125, 155, 145, 175},
        {"centre, centre", Label::CENTER, Label::CENTER, 115, 130, 125, 150},
    };
    const Color text(128, 29, 4), bg(243, 229, 149), border(107, 47, 24);
    // Each case builds a fresh page and label, so no alignment carries over from the case before.
    // Right, bottom: the 70- and 50-wide lines end at the text area's right edge 194, so they
    // start at 125 and 145, and the two 20-high lines stack up to 194, giving tops 155 and 175.
    // Centred: (90 - 70) / 2 = 10 and (90 - 50) / 2 = 20 give left edges 115 and 125, and (90 -
    // 40) / 2 = 25 gives tops 130 and 150.
    for (const Case& c : cases) {
        PlainScreen page(font.get(), window());
        auto owned = std::make_unique<Label>(font.get(), 20, std::string("one two three"), 100, 100);
        Label* label = owned.get();
        label->setOpaque(true);
        label->setBorderWidth(2);
        label->setPadding(3);
        label->setHorizontalAlign(c.h);
        label->setVerticalAlign(c.v);
        page.addWidget(std::move(owned), 100, 100);
        mWin.clear();
        page.render();
        Frame f;
        const uint32_t t = rgbaOf(text);
        // The border is 2 wide: (100, 100) and (101, 150) lie in it, and (102, 102) is the first
        // pixel inside it, showing the opaque background.
        EXPECT_EQ(f.at(100, 100), rgbaOf(border)) << c.what;
        EXPECT_EQ(f.at(101, 150), rgbaOf(border)) << c.what;
        EXPECT_EQ(f.at(102, 102), rgbaOf(bg)) << c.what;
        // Row top + 10 is the middle of a 20-high line; span gives the first and last
        // text-coloured x between 100 and 199, so a 70-wide line reads x1..x1 + 69.
        EXPECT_EQ(f.span(c.top1 + 10, 100, 199, t), std::make_pair(c.x1, c.x1 + 69)) << c.what;
        EXPECT_EQ(f.span(c.top2 + 10, 100, 199, t), std::make_pair(c.x2, c.x2 + 49)) << c.what;
        // Column x2 + 5 crosses both lines in every case (for right, bottom, 150 lies in both
        // 125..194 and 145..194), and the second line starts right where the first ends, so text
        // colour runs unbroken from top1 to top2 + 19.
        EXPECT_EQ(f.column(c.x2 + 5, 100, 199, t), std::make_pair(c.top1, c.top2 + 19)) << c.what;
        // Drawing the label leaves the shared font at scale 1.
        EXPECT_EQ(font->getScale(), 1.0f);
    }
}

TEST_F(UiDraw, ThrobbingLabelSwellsBetweenItsTwoSizes) {
    ManualClock clock;
    auto font = blockFont(20, 10);
    upload();
    PlainScreen page(font.get(), window());
    auto owned = std::make_unique<Label>(font.get(), 20, std::string("ab"), 200, 40);
    Label* label = owned.get();
    // The throb swings the text between its font size of 20 and this maximum of 30.
    label->setMaxFontSize(30);
    label->setThrobbing(true);
    label->setVerticalAlign(Label::BOTTOM);
    page.addWidget(std::move(owned), 100, 100);
    const uint32_t t = rgbaOf(Label::kDefaultTextColor);
    // Throbber is used through static calls, so it is reset here and again at the end, keeping
    // other tests from starting mid-pulse.
    Throbber::reset();
    struct Step {
        int64_t advance;
        int size;  // pixel height of the text, and twice... its two glyphs are size / 2 wide each
    } steps[] = {{0, 20}, {250, 25}, {250, 30}, {250, 25}, {250, 20}};
    // Each step moves the clock 250 ms and lets Throbber read it: the size climbs 20, 25, 30 and
    // falls back through 25 to 20, so one full swell takes 1000 ms.
    for (const Step& s : steps) {
        clock.advance(s.advance);
        Throbber::processThrob();
        mWin.clear();
        page.render();
        Frame f;
        // Standing on the box's bottom edge (140) and growing upward and to the right.
        EXPECT_EQ(f.column(101, 90, 150, t), std::make_pair(140 - s.size, 139)) << s.size;
        // The two glyphs, each size / 2 wide, make the line exactly size wide: at 25 the text runs
        // from x 100 to 124.
        EXPECT_EQ(f.span(139, 90, 320, t), std::make_pair(100, 100 + s.size - 1)) << s.size;
    }
    Throbber::reset();
}

TEST_F(UiDraw, LabelColourFollowsMouseAndPressOnlyWhileEnabled) {
    auto font = blockFont(20, 10);
    upload();
    const Color text(10, 20, 30), over(40, 50, 60), click(70, 80, 90);
    struct Case {
        const char* what;
        bool enabled, mouseOver, pressed;
        Color expected;
    } cases[] = {
        {"plain", true, false, false, text},
        {"mouse over", true, true, false, over},
        {"pressed", true, true, true, click},
        {"disabled under the mouse", false, true, false, text},
    };
    for (const Case& c : cases) {
        PlainScreen page(font.get(), window());
        auto owned = std::make_unique<Label>(font.get(), 20, std::string("ab"), 100, 20);
        // Kept so the label can still be changed after the page has taken the unique_ptr in
        // addWidget.
        Label* label = owned.get();
        label->setTextColors(text, over, click);
        page.addWidget(std::move(owned), 50, 50);
        // Disabled only after it joins the page; the last case shows that a disabled label keeps
        // its plain colour even under the mouse.
        label->setEnabled(c.enabled);
        // (55, 55) lies in the 100 x 20 label placed at (50, 50); the pressed case moves the mouse
        // there first, so the press lands on the label.
        if (c.mouseOver) page.updateMouseLocation(55, 55);
        if (c.pressed) page.handleMousePress();
        mWin.clear();
        page.render();
        Frame f;
        EXPECT_EQ(f.at(55, 60), rgbaOf(c.expected)) << c.what;
    }
}

TEST_F(UiDraw, ButtonsThrobAroundTheirCentreAndCaptionsAreCutToFit) {
    ManualClock clock;
    const uint32_t up = rgba(0, 0, 200);
    addPicture("ud_button", 160, 100, up);
    auto font = blockFont(20, 10);
    upload();
    PlainScreen page(font.get(), window());
    // One 160 x 100 picture serves both states, with a 17-character caption.
    auto owned = std::make_unique<quorvel::ui::widgets::ButtonText>("ud_button", "ud_button", "abcdefghijklmnopq",
                                                                    font.get(), 20);
    auto* button = owned.get();
    page.addWidget(std::move(owned), 100, 100);
    Throbber::reset();
    Throbber::processThrob();
    mWin.clear();
    page.render();
    Frame still;
    // At rest the picture covers x 100..259 on row 150.
    EXPECT_EQ(still.span(150, 90, 270, up), std::make_pair(100, 259));
    // 17 characters of 10 pixels: cut to the 14 that fit into 144, centred in (10, 68, 144, 18).
    const uint32_t caption = rgbaOf(quorvel::ui::widgets::ButtonText::kDefaultTextColor);
    // The caption area spans x 110..253; the 14 glyphs that fit make 140 pixels, centred with (144
    // - 140) / 2 = 2 spare on each side, hence 112..251.
    EXPECT_EQ(still.span(180, 100, 260, caption), std::make_pair(112, 251));
    // The 20-high text, centred in the 18-high area at y 168..185, overhangs it by one row each
    // way, hence 167..186.
    EXPECT_EQ(still.column(150, 100, 199, caption), std::make_pair(167, 186));

    button->setText("W");
    button->setThrobbing(true);
    clock.advance(300);  // pulse 0.6: 2.4 pixels, drawn 2 larger on every side
    Throbber::processThrob();
    mWin.clear();
    page.render();
    Frame swollen;
    // Two pixels larger on every side: x 98..261 here and, at column 110, y 98..201 for a picture
    // drawn at rest over 100..199.
    EXPECT_EQ(swollen.span(150, 90, 270, up), std::make_pair(98, 261));
    EXPECT_EQ(swollen.column(110, 90, 210, up), std::make_pair(98, 201));
    Throbber::reset();
}

TEST_F(UiDraw, ScreenDrawsBackgroundLogoAndTheCurrentScore) {
    const uint32_t bg = rgba(200, 180, 120), logo = rgba(120, 40, 20), box = rgba(60, 30, 10);
    addPicture("ud_bg", 800, 600, bg);
    addPicture("logo_small", 150, 50, logo);
    addPicture("totalscore_box", 176, 48, box);
    auto font = blockFont(20, 10);
    upload();
    Screen page(window(), font.get(), "ud_bg");
    page.setHasLogo(true);
    page.setHasScore(true);
    page.setScore(77);
    mWin.clear();
    page.render();
    Frame f;
    // The 150 x 50 logo covers x 625..774 and y 20..69; column 624 just left of it is background.
    EXPECT_EQ(f.at(625, 20), logo);
    EXPECT_EQ(f.at(624, 20), bg);
    EXPECT_EQ(f.at(774, 69), logo);
    EXPECT_EQ(f.at(612, 228), box);
    EXPECT_EQ(*page.getScoreLabel()->getLines(), std::vector<std::string>{"77"});  // in the same frame
    // The score stands right-aligned in (656, 252, 124, 18), in white.
    EXPECT_EQ(f.span(260, 600, 799, rgba(255, 255, 255)).second, 779);

    // A background name with no texture is reported on stdout once per render, and rendering
    // carries on instead of throwing.
    Screen missing(window(), font.get(), "ud_no_such_background");
    testing::internal::CaptureStdout();
    missing.render();
    missing.render();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Null background: ud_no_such_background\nNull background: ud_no_such_background\n");
}

// A background of 4 x 5 pieces in one texture, every texel its own colour: drawn around a
// covered rectangle, the frame has exactly the whole picture's pixels outside it and leaves the
// cleared window inside it.
TEST_F(UiDraw, PageBackgroundAroundACoveredRectangleIsTheWholePictureThere) {
    // Twenty 200 x 120 pieces in 4 columns and 5 rows tile exactly 800 x 600, the window's size.
    std::vector<quorvel::tessara::drawable::TextureWrapper::Column> columns(4);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 5; ++r)
            columns[size_t(c)].push_back(quorvel::test::makeTexture(200, 120, 200, 120, [&](int x, int y) {
                // Red and green follow the piece and the texel position, wrapping at 256 in the
                // byte cast, and blue mixes both; the check compares each covered draw with the
                // whole draw, not with this formula.
                return rgba(uint8_t(c * 200 + x), uint8_t(r * 120 + y), uint8_t(x * 7 + y * 13 + c + r));
            }));
    TextureManager::addTexture("ud_pieces",
                               std::make_shared<quorvel::tessara::drawable::TextureWrapper>(std::move(columns)));
    upload();
    quorvel::ui::frameplan::FramePlan page;
    mWin.clear();
    // Drawn once with nothing covered, this is the reference that every covered draw is compared
    // with.
    page.drawPage(*window(), "ud_pieces", {});
    const Frame whole;
    const uint32_t magenta = rgba(255, 0, 255);
    auto covers = [](const quorvel::ui::Rectangle& r, int x, int y) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    };
    // Inside the window, over its edges, a single row and a single pixel.
    for (const quorvel::ui::Rectangle& cover :
         {quorvel::ui::Rectangle(85, 87, 427, 427), quorvel::ui::Rectangle(700, -20, 200, 100),
          quorvel::ui::Rectangle(0, 0, 800, 1), quorvel::ui::Rectangle(333, 599, 1, 1)}) {
        // Clearing to magenta marks what the covered draw leaves alone; the clear colour goes back
        // to black straight after, so later clears stay black.
        glClearColor(1, 0, 1, 1);
        mWin.clear();
        glClearColor(0, 0, 0, 0);
        // The cover at the top right reaches past the window on two sides, so clipping must still
        // leave the rest of the picture whole.
        page.drawPage(*window(), "ud_pieces", {}, cover);
        const Frame part;
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (part.at(x, y) != (covers(cover, x, y) ? magenta : whole.at(x, y)) && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(wrong, 0) << "cover " << cover.x << "," << cover.y << ": first at (" << firstX << ", " << firstY
                            << ")";
    }
}

// A page with its score, quit button and bottom message, a block of journal text, and a popup
// asking for a name with text typed into it; drawn with the game's own pictures and font.
TEST_F(UiDraw, ScreenshotOfAPageWithPopupLabelBlockAndInputBox) {
    // Skips when the built font resource is absent, since the shipped pictures and font are
    // needed.
    if (!quorvel::util::ResourceArchive::locate("media/font.qxf")) GTEST_SKIP() << "no font built yet";
    ManualClock clock;
    // Loads the shipped generic pictures; destroy() at the end releases them.
    auto generic = quorvel::ui::TextureSet::load("generic", "media/misc/generic.qxt", true);
    auto font = Font::load("media/font.qxf");
    font->build();
    upload();

    Screen page(window(), font.get());
    page.setHasLogo(true);
    page.setScore(12450);
    page.setHasScore(true);
    page.setHasQuitButton(true);
    page.setBottomMessage(std::string("Click to continue"));
    auto journal = std::make_unique<Label>(
        font.get(), 18,
        std::string("Day 12. The river rose in the night and the lower tunnels are lost. "
                    "I marked the dry passage with chalk.\n\nTomorrow I try the northern gate."),
        520, 200);
    journal->setOpaque(true);
    journal->setBorderWidth(2);
    journal->setPadding(8);
    page.addWidget(std::move(journal), 40, 60);

    PopupInput popup(window(), font.get(), "New High Score", "Enter your name for the high-score table:");
    // Types each character of the name into the popup's input box.
    for (char c : std::string("Explorer Ann")) popup.handleKeyPress(30, c);
    page.setPopupDisplaying(true);

    mWin.clear();
    page.render();
    popup.render();
    clock.advance(300);  // the caret shows from the second frame
    mWin.clear();
    page.render();
    popup.render();
    mWin.savePng(shotPath("ui_page_popup_input.png"));
    Frame f;
    // The typed name stands in the box: white text on the box's colour at its left.
    auto* box = popup.getInputBox();
    // The box's coordinates are relative to the popup, so the popup's position is added.
    int bx = popup.getX() + box->getX(), by = popup.getY() + box->getY();
    // The box's top-left pixel is its border.
    EXPECT_EQ(f.at(bx, by), rgbaOf(InputBox::kDefaultBorderColor));
    int light = 0;
    // Counts the pixels inside a 2-pixel inset, over the first 200 columns, whose blue byte is at
    // least 150. The box's own blue is 33, so only the typed text can supply them, and more than
    // 150 shows the name was drawn.
    for (int y = by + 2; y < by + box->getHeight() - 2; ++y)
        for (int x = bx + 2; x < bx + 200; ++x) {
            uint32_t p = f.at(x, y);
            light += ((p >> 8) & 0xFF) >= 150;  // the box is (198, 134, 33): blue comes from the text
        }
    EXPECT_GT(light, 150);
    generic->destroy();
}

}  // namespace
}  // namespace uitest
