/*
 * Exercises texture pictures (grids of pieces held by a TextureWrapper) on a shared GL window:
 * registering and uploading them through the static TextureManager registry, drawing them and
 * reading pixels back with win().pixel, and checking filtering, display lists, deletion and
 * removal. TextureSet bundles are written to bytes with bundleBytes, read back whole or cut short,
 * and loaded through TextureSetHolder from the working directory or the embedded archive. The
 * registry is global across calls, so each test registers its own pictures under names starting
 * with gl_ and the bundle tests check that failed or replaced loads leave no names or GL textures
 * behind. The expected pixel positions are traced from the cell sizes fourCells builds.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/GlFixture.h"
#include "support/LogCapture.h"
#include "support/PictureTestSupport.h"
#include "support/TempDir.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "ui/TextureSet.h"
#include "ui/TextureSetHolder.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

using tessara::drawable::Texture;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;
using tessara::util::DataOutputStream;

// Each test reaches the shared window through this fixture, built with the same gl_ prefix the
// pictures below are named with.
class Gl : public SharedGlWindowTest {
protected:
    Gl() : SharedGlWindowTest("gl_") {}
};

// Packed colours compared with window readbacks; black is what every check expects wherever
// nothing was drawn.
const uint32_t kRed = rgba(255, 0, 0);
const uint32_t kGreen = rgba(0, 255, 0);
const uint32_t kBlue = rgba(0, 0, 255);
const uint32_t kWhite = rgba(255, 255, 255);
const uint32_t kBlack = rgba(0, 0, 0);

// A 48 x 40 picture cut into columns 32 and 16 wide and rows 32 and 8 high. Each cell has its own
// colour; the left half of cell [0][0] has alpha 127 (at or below 0.5, not drawn) and the right
// half alpha 129.
std::shared_ptr<TextureWrapper> fourCells() {
    // Column 0 holds cells 32 wide (32 and 8 high), column 1 cells 16 wide, giving 48 x 40 in all.
    std::vector<TextureWrapper::Column> cols(2);
    cols[0].push_back(
        makeTexture(32, 32, 32, 32, [](int x, int) { return x < 16 ? rgba(255, 0, 0, 127) : rgba(255, 0, 0, 129); }));
    cols[0].push_back(solid(32, 8, kGreen));
    cols[1].push_back(solid(16, 32, kBlue));
    cols[1].push_back(solid(16, 8, kWhite));
    return std::make_shared<TextureWrapper>(std::move(cols));
}

// Drawn at (100, 50), cell [0][0] covers x 100..131 and y 50..81, its alpha-127 half x 100..115;
// the green row starts at y 82 and the blue column at x 132.
TEST_F(Gl, GridDrawsCellsInPlaceWithAlphaTest) {
    auto g = fourCells();
    TextureManager::addTexture("gl_grid", g);
    TextureManager::buildTexture("gl_grid");
    g->draw(win(), 100, 50);
    // Centres of the drawn cells; the alpha-127 half shows the black background.
    EXPECT_EQ(win().pixel(100 + 8, 50 + 16), kBlack);
    EXPECT_EQ(win().pixel(100 + 24, 50 + 16), kRed);
    EXPECT_EQ(win().pixel(100 + 16, 50 + 36), kGreen);
    EXPECT_EQ(win().pixel(100 + 40, 50 + 16), kBlue);
    EXPECT_EQ(win().pixel(100 + 40, 50 + 36), kWhite);
    // Nothing outside the picture.
    EXPECT_EQ(win().pixel(99, 60), kBlack);
    EXPECT_EQ(win().pixel(150, 60), kBlack);
    EXPECT_EQ(win().pixel(120, 49), kBlack);
    EXPECT_EQ(win().pixel(120, 91), kBlack);

    // Stretched to twice the size at another place.
    g->draw(win(), 300, 200, 96, 80);
    // At 96 x 80 every cell doubles: the red cell's drawn half starts at x 332, column 1 at x 364
    // and row 1 at y 264, so these probes fall inside red, white and green.
    EXPECT_EQ(win().pixel(300 + 48, 200 + 32), kRed);
    EXPECT_EQ(win().pixel(300 + 80, 200 + 72), kWhite);
    EXPECT_EQ(win().pixel(300 + 16, 200 + 72), kGreen);

    // Through a texture reference, scaled by 0.5.
    tessara::drawable::TextureRef ref("gl_grid");
    // At scale 0.5 the picture is 24 x 20: column 1 starts at x 516 and row 1 at y 416.
    ref.draw(win(), 500, 400, 0.5f);
    EXPECT_EQ(win().pixel(500 + 20, 400 + 4), kBlue);
    EXPECT_EQ(win().pixel(500 + 8, 400 + 18), kGreen);

    std::filesystem::create_directories(QUORVEL_TEST_BINARY_DIR "/screenshots");
    win().savePng(QUORVEL_TEST_BINARY_DIR "/screenshots/texture_grid.png");
}

// Pieces whose rows line up across columns are packed into one texture and drawn by one batch
// call; the uneven grid below has column 0 rows 16 and 8 high but column 1 rows 8 and 16.
TEST_F(Gl, GridPiecesShareOneTextureAndOneDrawWhereTheyMakeAGrid) {
    auto grid = fourCells();
    // Rows that differ in height between the columns make no grid: each piece keeps its own.
    std::vector<TextureWrapper::Column> cols(2);
    cols[0].push_back(solid(16, 16, kRed));
    cols[0].push_back(solid(16, 8, kGreen));
    cols[1].push_back(solid(16, 8, kBlue));
    cols[1].push_back(solid(16, 16, kWhite));
    auto uneven = std::make_shared<TextureWrapper>(std::move(cols));
    TextureManager::addTexture("gl_shared", grid);
    TextureManager::addTexture("gl_uneven", uneven);
    TextureManager::buildTextures({"gl_shared", "gl_uneven"});

    // Distinct GL names per grid: one for the packed grid, four for the uneven one, one per piece.
    std::set<uint32_t> gridIds, unevenIds;
    for (Texture* t : grid->getAllTextures()) gridIds.insert(t->getID());
    for (Texture* t : uneven->getAllTextures()) unevenIds.insert(t->getID());
    EXPECT_EQ(gridIds.size(), 1u);
    EXPECT_EQ(unevenIds.size(), 4u);

    // The batch keeps a running count of its draw calls, so only the difference made by this draw
    // is checked.
    const int64_t before = tessara::drawable::QuadBatch::drawCalls();
    grid->draw(win(), 100, 50);
    EXPECT_EQ(tessara::drawable::QuadBatch::drawCalls() - before, 1);
    uneven->draw(win(), 300, 50);
    EXPECT_EQ(win().pixel(300 + 8, 50 + 8), kRed);
    EXPECT_EQ(win().pixel(300 + 8, 50 + 20), kGreen);
    EXPECT_EQ(win().pixel(300 + 24, 50 + 4), kBlue);
    EXPECT_EQ(win().pixel(300 + 24, 50 + 16), kWhite);

    // The shared texture goes with the last of its pieces.
    const uint32_t id = *gridIds.begin();
    // Destroying the grid releases its pieces, and with the last one the shared GL texture is
    // deleted.
    grid->destroy();
    EXPECT_FALSE(glIsTexture(id));
}

// Texels differ from each neighbour in every channel, so any blending between texels would change
// a pixel.
TEST_F(Gl, OpaquePictureReadsTheNearestTexelWithTheSamePixels) {
    // A picture of texels that all differ from their neighbours, in two columns and two rows.
    auto texel = [](int x, int y) { return rgba(uint8_t(x * 37), uint8_t(y * 53), uint8_t((x ^ y) * 29)); };
    std::vector<TextureWrapper::Column> cols(2);
    cols[0].push_back(makeTexture(32, 16, 32, 16, texel));
    cols[0].push_back(makeTexture(32, 8, 32, 8, texel));
    cols[1].push_back(makeTexture(16, 16, 16, 16, texel));
    cols[1].push_back(makeTexture(16, 8, 16, 8, texel));
    auto picture = std::make_shared<TextureWrapper>(std::move(cols));
    auto seeThrough = fourCells();
    TextureManager::addTexture("gl_opaque", picture);
    TextureManager::addTexture("gl_see_through", seeThrough);
    TextureManager::buildTextures({"gl_opaque", "gl_see_through"});
    EXPECT_TRUE(picture->isOpaque());
    EXPECT_FALSE(seeThrough->isOpaque());
    EXPECT_TRUE(picture->isTexelSized());

    // The same picture drawn at texel size with default and then nearest filtering must match in
    // all 48 x 24 pixels.
    picture->draw(win(), 100, 50);
    // setNearest reports whether the filter could be changed: true for a picture with its own
    // textures.
    ASSERT_TRUE(picture->setNearest(true));
    picture->draw(win(), 200, 50);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(win().pixel(200 + x, 50 + y), win().pixel(100 + x, 50 + y)) << x << "," << y;
    EXPECT_TRUE(picture->setNearest(false));

    // Once the size no longer matches the texels the picture stops counting as texel sized.
    picture->setSize(96, 48);
    EXPECT_FALSE(picture->isTexelSized());
    // Pictures that share an atlas page keep its filtering.
    auto paged = std::make_shared<TextureWrapper>(solid(16, 16, kGreen));
    TextureManager::addTexture("gl_paged", paged);
    TextureManager::buildAtlas({"gl_paged"});
    EXPECT_TRUE(paged->getTexture(0, 0).isInPage());
    // A picture in an atlas page cannot change the page's filter, so setNearest refuses and
    // returns false.
    EXPECT_FALSE(paged->setNearest(true));
}

// Texel rows y < 8 are red; drawn at (20, 30), the upper probe at y 33 shows blue and the lower
// one at y 43 red, so the red rows land at the bottom.
TEST_F(Gl, TexelRowZeroIsTheBottomOfThePicture) {
    auto g =
        std::make_shared<TextureWrapper>(makeTexture(16, 16, 16, 16, [](int, int y) { return y < 8 ? kRed : kBlue; }));
    TextureManager::addTexture("gl_rows", g);
    TextureManager::buildTexture("gl_rows");
    g->getTexture(0, 0).draw(win(), 20.0f, 30.0f, 0.0f);
    EXPECT_EQ(win().pixel(28, 33), kBlue);
    EXPECT_EQ(win().pixel(28, 43), kRed);
}

TEST_F(Gl, TextureRefAtHalfScaleTruncatesTheSize) {
    // 33 x 17 at scale 0.5 is drawn 16 x 8.
    TextureManager::addTexture(
        "gl_odd", std::make_shared<TextureWrapper>(makeTexture(33, 17, 32, 16, [](int, int) { return kGreen; })));
    TextureManager::buildTexture("gl_odd");
    tessara::drawable::TextureRef ref("gl_odd");
    ref.draw(win(), 600, 500, 0.5f);
    // 33 * 0.5 = 16.5 truncates to 16 and 17 * 0.5 to 8, so x 600..615 and y 500..507 are green
    // and x 616 or y 508 is background.
    EXPECT_EQ(win().pixel(600, 500), kGreen);
    EXPECT_EQ(win().pixel(615, 507), kGreen);
    EXPECT_EQ(win().pixel(616, 503), kBlack);
    EXPECT_EQ(win().pixel(607, 508), kBlack);
}

TEST_F(Gl, DisplayListKeepsTheSizeOfTheUpload) {
    auto g = std::make_shared<TextureWrapper>(solid(32, 16, kGreen));
    TextureManager::addTexture("gl_resized", g);
    TextureManager::buildTexture("gl_resized");
    // Changing the width after upload does not rebuild the display list made at upload time.
    g->setWidth(64);
    EXPECT_EQ(g->getWidth(), 64);
    g->draw(win(), 10, 10);
    // The plain draw still covers x 10..41, so x 40 is green and x 44 background.
    EXPECT_EQ(win().pixel(40, 15), kGreen);
    EXPECT_EQ(win().pixel(44, 15), kBlack);  // still 32 wide through the display list
    g->draw(win(), 10, 100, g->getWidth(), g->getHeight());
    // Given the size explicitly the draw spans x 10..73: x 70 is inside, x 76 past it.
    EXPECT_EQ(win().pixel(70, 105), kGreen);  // the stretched draw follows the new width
    EXPECT_EQ(win().pixel(76, 105), kBlack);
}

// After upload a piece keeps its GL name and display list but no longer holds its pixels.
TEST_F(Gl, UploadHappensOnceAndFreesPixels) {
    auto g = fourCells();
    TextureManager::addTexture("gl_once", g);
    TextureManager::buildTextures();
    Texture& t = g->getTexture(1, 0);
    uint32_t id = t.getID();
    uint32_t list = t.getDisplayList();
    EXPECT_TRUE(t.isInit());
    EXPECT_FALSE(t.hasData());
    EXPECT_TRUE(glIsTexture(id));
    // Further builds, including one naming an unregistered picture, must neither fail nor upload
    // again.
    TextureManager::buildTextures();
    TextureManager::buildTextures({"gl_once", "gl_missing"});
    EXPECT_EQ(t.getID(), id);
    EXPECT_EQ(t.getDisplayList(), list);
    // Writing a piece without pixel data throws IOError, and the message is checked in the try
    // block below.
    EXPECT_THROW(writeBytes([&](DataOutputStream& out) { t.write(out); }), IOError);
    // Its pixel memory is gone, so it takes no pixels either.
    EXPECT_THROW(t.constructRGBA(Bytes(t.getDimensionX() * t.getDimensionY() * 4, 0)), NullError);
    EXPECT_FALSE(t.hasData());
    try {
        writeBytes([&](DataOutputStream& out) { t.write(out); });
    } catch (const IOError& e) {
        EXPECT_STREQ(e.what(), "Attempting to write texture with no data!");
    }
}

// A TextureSet registers its pictures and uploads only those, leaving other registered pictures
// untouched.
TEST_F(Gl, TextureSetUploadsEachOfItsPiecesOnce) {
    ui::TextureSet set("gl_set");
    auto grid = fourCells();
    auto single = std::make_shared<TextureWrapper>(solid(16, 16, kGreen));
    set.addTexture("gl_set_grid", grid);
    set.addTexture("gl_set_single", single);
    auto outside = std::make_shared<TextureWrapper>(solid(8, 8, kRed));
    TextureManager::addTexture("gl_outside", outside);

    set.buildTextures();
    // Five pieces in all: the single picture's one and the grid's four.
    std::vector<Texture*> pieces{&single->getTexture(0, 0)};
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) pieces.push_back(&grid->getTexture(c, r));
    std::set<uint32_t> ids;
    for (Texture* t : pieces) {
        EXPECT_TRUE(t->isInit());
        EXPECT_TRUE(glIsTexture(t->getID()));
        ids.insert(t->getID());
    }
    // Mesa takes any texture size, so the grid's pieces share one texture.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_FALSE(outside->getTexture(0, 0).isInit());  // not one of the set's pictures

    // Again: the same GL names kept, and the pictures still draw (a second upload would have no
    // pixels left to send).
    std::vector<uint32_t> before;
    for (Texture* t : pieces) before.push_back(t->getID());
    // A second build must keep every GL name; the draws after it show the pictures still hold
    // their uploaded images.
    set.buildTextures();
    for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i]->getID(), before[i]) << i;
    grid->draw(win(), 100, 50);
    single->draw(win(), 300, 50);
    EXPECT_EQ(win().pixel(100 + 40, 50 + 16), kBlue);
    EXPECT_EQ(win().pixel(100 + 40, 50 + 36), kWhite);
    EXPECT_EQ(win().pixel(300 + 8, 50 + 8), kGreen);
    set.destroy();
}

// deleteTextures frees every GL texture and display list while the registry still lists the
// picture.
TEST_F(Gl, DeleteTexturesFreesGlNamesAndKeepsEntries) {
    auto g = fourCells();
    TextureManager::addTexture("gl_del", g);
    TextureManager::buildTexture("gl_del");
    std::vector<uint32_t> ids;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) ids.push_back(g->getTexture(c, r).getID());
    for (uint32_t id : ids) EXPECT_TRUE(glIsTexture(id));
    TextureManager::deleteTextures();
    for (uint32_t id : ids) EXPECT_FALSE(glIsTexture(id));
    EXPECT_TRUE(glIsList(g->getTexture(0, 0).getDisplayList()) == GL_FALSE);
    EXPECT_TRUE(TextureManager::contains("gl_del"));
    // No re-upload after deletion, and a deleted picture draws nothing even when its old GL name
    // has been handed to someone else.
    TextureManager::buildTextures();
    EXPECT_EQ(g->getTexture(0, 0).getID(), ids[0]);
    // The new upload may be handed the freed name, so the deleted picture drawing black shows it
    // no longer uses its old name at all.
    auto other = std::make_shared<TextureWrapper>(solid(48, 40, kGreen));
    TextureManager::addTexture("gl_other", other);
    TextureManager::buildTexture("gl_other");
    g->draw(win().getHeight(), 10, 10);
    g->draw(win().getHeight(), 10, 10, 48, 40);
    EXPECT_EQ(win().pixel(20, 20), kBlack);
}

// Removing a picture from the registry frees its GL texture even while another holder keeps the
// object alive; drawing it then leaves the background.
TEST_F(Gl, RemovedPictureHeldElsewhereDrawsNothing) {
    auto g = fourCells();
    TextureManager::addTexture("gl_held", g);
    TextureManager::buildTexture("gl_held");
    uint32_t id = g->getTexture(0, 0).getID();
    std::shared_ptr<TextureWrapper> heldByWidget = TextureManager::getTexture("gl_held");
    TextureManager::removeTexture("gl_held");
    EXPECT_FALSE(glIsTexture(id));
    heldByWidget->draw(win().getHeight(), 0, 0);
    EXPECT_EQ(win().pixel(40, 16), kBlack);
}

// Builds a set of 8 x 8 solid pictures, writes it to bytes and destroys the set before returning,
// so only the bytes are used.
Bytes bundleBytes(const std::vector<std::pair<std::string, uint32_t>>& pictures) {
    ui::TextureSet set("writer");
    for (const auto& [name, colour] : pictures)
        set.addTexture(name, std::make_shared<TextureWrapper>(solid(8, 8, colour)));
    Bytes b = writeBytes([&](DataOutputStream& out) { set.write(out); });
    set.destroy();
    return b;
}

void writeFile(const std::string& path, const Bytes& b) {
    // The parent directories are made first, since the bundle paths below point into media/misc
    // under a fresh directory.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST_F(Gl, DamagedBundleLeavesRegistryAndGlAsTheyWere) {
    // The bundle contains gl_keep, which is also registered below, so a failed read must not
    // replace the registered picture of that name.
    Bytes b = bundleBytes({{"gl_n1", kRed}, {"gl_keep", kGreen}, {"gl_n3", kBlue}});
    auto keep = std::make_shared<TextureWrapper>(solid(8, 8, kWhite));
    TextureManager::addTexture("gl_keep", keep);
    TextureManager::buildTexture("gl_keep");
    auto namesBefore = TextureManager::getNames();
    // Names handed out by glGenTextures and freed at once are the kind a partial upload would be
    // apt to get; none may be a texture after a failed read.
    GLuint probe[8];
    glGenTextures(8, probe);
    glDeleteTextures(8, probe);
    // Cut after 4 bytes, at half, and one byte short of the end: each read must throw IOError and
    // leave the registry, gl_keep and GL as before.
    for (size_t cut : {size_t(4), b.size() / 2, b.size() - 1}) {
        std::istringstream is(str(Bytes(b.begin(), b.begin() + ptrdiff_t(cut))));
        tessara::util::DataInputStream in(is);
        EXPECT_THROW(ui::TextureSet::read("broken", true, in), IOError) << cut;
        EXPECT_EQ(TextureManager::getNames().size(), namesBefore.size()) << cut;
        EXPECT_EQ(TextureManager::getTexture("gl_keep"), keep) << cut;
        EXPECT_FALSE(TextureManager::contains("gl_n1")) << cut;
        for (GLuint id : probe) EXPECT_FALSE(glIsTexture(id)) << cut;
    }
    // gl_keep still draws its white picture after all three failures.
    keep->draw(win().getHeight(), 0, 0);
    EXPECT_EQ(win().pixel(4, 4), kWhite);
}

TEST_F(Gl, EnsureTextureSetReadsOnceAndReplaces) {
    // With the working directory moved to a fresh temporary one, the relative bundle paths resolve
    // inside it.
    TempDir dir;
    ScopedCwd cwd(dir.path());
    writeFile("media/misc/gl-a.qxt", bundleBytes({{"gl_a1", kRed}, {"gl_a2", kGreen}}));
    writeFile("media/misc/gl-b.qxt", bundleBytes({{"gl_b1", kBlue}}));
    ui::TextureSetHolder holder;
    holder.ensureTextureSet("media/misc/gl-a.qxt");
    ASSERT_NE(holder.get(), nullptr);
    auto a1 = TextureManager::getTexture("gl_a1");
    ASSERT_TRUE(a1);
    EXPECT_TRUE(a1->getTexture(0, 0).isInit());
    uint32_t a1id = a1->getTexture(0, 0).getID();
    // Asking for the bundle already held reads nothing: the read count stays at 1 and gl_a1 stays
    // the same object.
    holder.ensureTextureSet("media/misc/gl-a.qxt");
    EXPECT_EQ(holder.readCount(), 1);
    EXPECT_EQ(TextureManager::getTexture("gl_a1"), a1);

    // A different bundle replaces the held one: the old names leave the registry and their GL
    // textures are freed.
    holder.ensureTextureSet("media/misc/gl-b.qxt");
    EXPECT_EQ(holder.readCount(), 2);
    EXPECT_FALSE(TextureManager::contains("gl_a1"));
    EXPECT_FALSE(TextureManager::contains("gl_a2"));
    EXPECT_FALSE(glIsTexture(a1id));
    EXPECT_TRUE(TextureManager::getTexture("gl_b1")->getTexture(0, 0).isInit());

    // A missing or damaged bundle: skipped and named in the log with the reason, nothing loaded,
    // the previous one gone. Each call reads it afresh, but the same failure is named once.
    LogCapture log;
    Bytes good = bundleBytes({{"gl_c1", kRed}, {"gl_c2", kRed}});
    // The last 3 bytes are cut off, so reading gl-c.qxt ends early.
    writeFile("media/misc/gl-c.qxt", Bytes(good.begin(), good.end() - 3));
    for (int call = 0; call < 2; ++call) {
        holder.ensureTextureSet("media/misc/none.qxt");
        EXPECT_EQ(holder.get(), nullptr);
        EXPECT_FALSE(TextureManager::contains("gl_b1"));
        holder.ensureTextureSet("media/misc/gl-c.qxt");
        EXPECT_EQ(holder.get(), nullptr);
        EXPECT_FALSE(TextureManager::contains("gl_c1"));
    }
    // Failed bundles are not remembered: two calls on two bad paths add four reads to the earlier
    // two, making 6, yet each failure appears once in the log.
    EXPECT_EQ(holder.readCount(), 6);
    const std::string none =
        "WARNING Could not load texture bundle: IOError: media/misc/none.qxt (No such file or directory)";
    const std::string cut =
        "WARNING Could not load texture bundle: IOError: media/misc/gl-c.qxt: Unexpected end of file";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{none, cut}));

    // Mended while the game runs: the next call uses it.
    log.clear();
    // With the file mended, the next call loads it and logs nothing.
    writeFile("media/misc/gl-c.qxt", good);
    holder.ensureTextureSet("media/misc/gl-c.qxt");
    ASSERT_NE(holder.get(), nullptr);
    EXPECT_TRUE(TextureManager::getTexture("gl_c1")->getTexture(0, 0).isInit());
    EXPECT_TRUE(log.lines().empty());
    // Damaged again after it served, or damaged otherwise: named again.
    writeFile("media/misc/gl-c.qxt", Bytes(good.begin(), good.end() - 3));
    // Loading gl-a.qxt in between means the second failure of gl-c.qxt follows a success, so it is
    // logged again; none.qxt now fails for a new reason, end of file, and is logged too.
    holder.ensureTextureSet("media/misc/gl-a.qxt");
    holder.ensureTextureSet("media/misc/gl-c.qxt");
    writeFile("media/misc/none.qxt", Bytes(good.begin(), good.begin() + 2));
    holder.ensureTextureSet("media/misc/none.qxt");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{cut,
                                                     "WARNING Could not load texture bundle: IOError: "
                                                     "media/misc/none.qxt: Unexpected end of file"}));
    EXPECT_FALSE(TextureManager::contains("gl_a1"));
    EXPECT_FALSE(TextureManager::contains("gl_c1"));

    // A damaged copy in the working directory, then removed: the built-in bundle comes back.
    const auto builtIn = util::ResourceArchive::findEmbedded("media/misc/intro.qxt")->readAll();
    writeFile("media/misc/intro.qxt", Bytes(builtIn.begin(), builtIn.begin() + ptrdiff_t(builtIn.size() / 2)));
    holder.ensureTextureSet("media/misc/intro.qxt");
    EXPECT_EQ(holder.get(), nullptr);
    std::filesystem::remove("media/misc/intro.qxt");
    holder.ensureTextureSet("media/misc/intro.qxt");
    ASSERT_NE(holder.get(), nullptr);
    EXPECT_FALSE(holder.get()->getNames().empty());
    holder.ensureTextureSet("media/misc/gl-b.qxt");
    ASSERT_NE(holder.get(), nullptr);
    // Releasing the holder unregisters the pictures of the set it held.
    holder.release();
    EXPECT_FALSE(TextureManager::contains("gl_b1"));
}

// The first load runs from the starting directory, so the embedded bundle with its splash picture
// is found.
TEST_F(Gl, BundlesComeFromTheWorkingDirectoryBeforeTheEmbeddedCopy) {
    const std::string path = "media/misc/intro.qxt";
    ASSERT_TRUE(util::ResourceArchive::findEmbedded(path)) << "the build embeds the bundles";
    {
        auto set = ui::TextureSet::load("intro", path, false);
        EXPECT_NE(std::find(set->getNames().begin(), set->getNames().end(), "splash"), set->getNames().end());
        set->destroy();
    }
    TempDir dir;
    ScopedCwd cwd(dir.path());
    writeFile(path, bundleBytes({{"gl_local", kRed}}));
    // With a file at the same path in the working directory, that file's single picture is loaded
    // instead.
    auto set = ui::TextureSet::load("intro", path, true);
    EXPECT_EQ(set->getNames(), std::vector<std::string>{"gl_local"});
    set->destroy();
    // A path found neither on disk nor embedded throws IOError.
    EXPECT_THROW(ui::TextureSet::load("x", "media/misc/absent.qxt", false), IOError);
}

// Every named picture of the generic bundle is registered and uploaded on load, and destroying the
// set unregisters them.
TEST_F(Gl, GenericBundleHasTheLongLivedPictures) {
    auto set = ui::TextureSet::load("generic", "media/misc/generic.qxt", true);
    for (const char* name :
         {"generic_bg", "logo_small", "totalscore_box", "ok_off", "ok_on", "cancel_off", "cancel_on", "quit_off",
          "quit_on", "popup_generic", "popup_quit", "check", "illo_bg", "illo_generic", "journal_box", "life_icon"}) {
        auto g = TextureManager::getTexture(name);
        ASSERT_TRUE(g) << name;
        EXPECT_TRUE(g->getTexture(0, 0).isInit()) << name;
    }
    EXPECT_EQ(TextureManager::getWidth("generic_bg"), 800);
    EXPECT_EQ(TextureManager::getHeight("generic_bg"), 600);
    set->destroy();
    EXPECT_FALSE(TextureManager::contains("generic_bg"));
}

// A journal page as the message screens lay it out: the frame shows around the illustration drawn
// over it at the same place.
TEST_F(Gl, IllustrationSitsInsideItsFrame) {
    // The frame and the illustration come from two bundles; both must be loaded before the drawing
    // below.
    auto generic = ui::TextureSet::load("generic", "media/misc/generic.qxt", true);
    auto loading = ui::TextureSet::load("level-loading", "media/misc/level-loading.qxt", true);
    TextureManager::getTexture("generic_bg")->draw(win(), 0, 0);
    // Alpha test is swapped for blending so the soft edges of the illustration and the box mix
    // with what lies below; the previous state is restored after drawing.
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    TextureManager::getTexture("illo_bg")->draw(win(), 203, 52);
    TextureManager::getTexture("illo_jungle")->draw(win(), 203, 52);
    TextureManager::getTexture("journal_box")->draw(win(), 74, 330);
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    win().savePng(QUORVEL_TEST_BINARY_DIR "/screenshots/journal_page.png");
    auto red = [](uint32_t c) { return int(c >> 24); };
    auto green = [](uint32_t c) { return int((c >> 16) & 0xFF); };
    // x 209 lies 6 pixels into the picture drawn at x 203, on the frame's border; (300, 187) lies
    // in the picture's middle.
    const uint32_t frame = win().pixel(203 + 6, 52 + 135);  // half way through the frame's border
    const uint32_t middle = win().pixel(300, 187);
    EXPECT_GT(red(frame), green(frame) + 40) << std::hex << frame;     // the brown frame
    EXPECT_GT(green(middle), red(middle) + 30) << std::hex << middle;  // the green jungle picture
    loading->destroy();
    generic->destroy();
}

// Every shipped bundle loads, and its pictures drawn side by side make a readable sheet.
TEST_F(Gl, EveryBundleDrawsAsASheet) {
    std::filesystem::create_directories(QUORVEL_TEST_BINARY_DIR "/screenshots");
    std::set<std::string> seen;
    for (const char* bundle : {"generic", "intro", "level-loading", "game", "death", "game-over", "highscores"}) {
        const std::string path = std::string("media/misc/") + bundle + ".qxt";
        win().clear();
        auto set = ui::TextureSet::load(bundle, path, true);
        EXPECT_FALSE(set->getNames().empty()) << bundle;
        int x = 0, y = 0, rowHeight = 0;
        for (const std::string& name : set->getNames()) {
            // The seen set spans every bundle, so a name shipped in two bundles fails here.
            EXPECT_TRUE(seen.insert(name).second) << name << " appears in two bundles";
            auto g = TextureManager::getTexture(name);
            int w = g->getWidth(), h = g->getHeight();
            // The 800 x 600 background is drawn at a quarter size, 200 x 150, so it leaves room
            // for the other pictures.
            if (name == "generic_bg") {
                w /= 4;
                h /= 4;
            }
            if (x + w > win().getWidth()) {
                x = 0;
                y += rowHeight + 4;
                rowHeight = 0;
            }
            // Only a picture whose width was changed takes the sized draw; the rest draw at their
            // own size.
            if (w == g->getWidth())
                g->draw(win().getHeight(), x, y);
            else
                g->draw(win().getHeight(), x, y, w, h);
            x += w + 4;
            rowHeight = std::max(rowHeight, h);
        }
        win().savePng(std::string(QUORVEL_TEST_BINARY_DIR "/screenshots/bundle_") + bundle + ".png");
        set->destroy();
    }
}

}  // namespace
}  // namespace quorvel::test
