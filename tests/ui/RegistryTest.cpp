/*
 * Tests the shared texture registry, the byte format it reads and writes entries in, name
 * references that look textures up in it, the dispatch that reads drawables by their leading
 * integer tag, and bundles that write and read several entries at once. The registry is static and
 * shared by every test in the process, so tests that register names use the Registry fixture and
 * names beginning with "reg_", which its TearDown removes. Reading an entry registers what it
 * read, and writing one needs the name to be registered. A TextureRef holds only a name and asks
 * the registry on each call. Bundle reading ties these together: on a damaged stream it must leave
 * the registry as it was before the read.
 */
#include <gtest/gtest.h>

#include "support/PictureTestSupport.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "tessara/drawable/DrawableOutputStream.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "ui/TextureSet.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using tessara::drawable::Drawable;
using tessara::drawable::DrawableInputStream;
using tessara::drawable::Texture;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureRef;
using tessara::drawable::TextureWrapper;
using tessara::util::DataInputStream;
using tessara::util::DataOutputStream;

// The registry holds shared TextureWrapper pointers, so the tests below compare what it returns by
// pointer identity, not by content.
std::shared_ptr<TextureWrapper> grid(int w, int h, uint32_t colour) {
    return std::make_shared<TextureWrapper>(solid(w, h, colour));
}

// Every test registers names of its own and removes them afterwards.
class Registry : public ::testing::Test {
protected:
    // rfind with a start position of 0 can only match at the front, so this is a prefix test.
    // Names not beginning with "reg_" stay registered across tests.
    void TearDown() override {
        for (const std::string& n : TextureManager::getNames())
            if (n.rfind("reg_", 0) == 0) TextureManager::removeTexture(n);
    }
};

TEST_F(Registry, ReplacingLookupAndUnknownNames) {
    auto g1 = grid(4, 4, rgba(1, 1, 1));
    auto g2 = grid(8, 2, rgba(2, 2, 2));
    // A second add under the same name replaces the first grid, so the lookup returns g2 and the
    // size is g2's 8 x 2.
    TextureManager::addTexture("reg_a", g1);
    TextureManager::addTexture("reg_a", g2);
    EXPECT_EQ(TextureManager::getTexture("reg_a"), g2);
    EXPECT_EQ(TextureManager::getWidth("reg_a"), 8);
    EXPECT_EQ(TextureManager::getHeight("reg_a"), 2);
    EXPECT_EQ(TextureManager::getTexture("reg_A"), nullptr);  // case matters
    // An unknown name gives a size of 0 x 0 rather than an error, and removing it below does
    // nothing.
    EXPECT_EQ(TextureManager::getWidth("reg_never"), 0);
    EXPECT_EQ(TextureManager::getHeight("reg_never"), 0);
    TextureManager::removeTexture("reg_never");
    // The duplicate name is removed once; the second removal finds nothing and does not fail.
    TextureManager::removeAllTextures({"reg_a", "reg_a"});
    EXPECT_FALSE(TextureManager::contains("reg_a"));
    // Holders of a removed grid keep a live object.
    EXPECT_EQ(g2->getWidth(), 8);
}

TEST_F(Registry, StoreEntryRoundTripAndUnregisteredWrite) {
    TextureManager::addTexture("reg_entry", std::make_shared<TextureWrapper>(makeTexture(3, 2, 4, 2, [](int x, int y) {
                                   return rgba(uint8_t(x), uint8_t(y), 7, 255);
                               })));
    Bytes b = writeBytes([](DataOutputStream& out) { TextureManager::writeEntry("reg_entry", out); });
    // An entry begins with the name as a two-byte length (0 then 9) followed by the nine bytes of
    // "reg_entry", so these are its first 11 bytes.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 11), (Bytes{0, 9, 'r', 'e', 'g', '_', 'e', 'n', 't', 'r', 'y'}));
    auto before = TextureManager::getTexture("reg_entry");
    std::istringstream is(str(b));
    DataInputStream in(is);
    EXPECT_EQ(TextureManager::readEntry(in), "reg_entry");
    auto after = TextureManager::getTexture("reg_entry");
    // Reading the entry registers a new object under the name it read, replacing the old pointer,
    // while the pixel data of tile 0,0 carries over unchanged.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getTexture(0, 0).getData(), before->getTexture(0, 0).getData());
    EXPECT_EQ(after->getWidth(), 3);

    // The name goes out before the failure.
    std::ostringstream os;
    DataOutputStream out(os);
    EXPECT_THROW(TextureManager::writeEntry("reg_missing", out), NullError);
    // The 13 bytes are the two-byte length and the 11 bytes of "reg_missing", so the name is
    // written before the NullError is thrown for the unregistered texture.
    EXPECT_EQ(os.str().size(), 13u);
}

TEST_F(Registry, EntryListWithZeroEntries) {
    Bytes zero = {0, 0, 0, 0, 0xAA};
    std::istringstream is(str(zero));
    DataInputStream in(is);
    auto names = TextureManager::getNames();
    TextureManager::readEntries(in);
    // A count of 0 makes readEntries read only the four count bytes, leaving the trailing 0xAA
    // unread and the registry unchanged.
    EXPECT_EQ(in.position(), 4u);
    EXPECT_EQ(TextureManager::getNames().size(), names.size());

    // An empty registry writes a count of 0 and nothing more. Whatever is registered (never
    // uploaded in this program) is taken out for it and put back afterwards.
    std::vector<std::pair<std::string, TextureManager::Grid>> saved;
    // Pointers are kept so that the same objects are put back after the registry has been emptied.
    for (const std::string& n : names) saved.emplace_back(n, TextureManager::getTexture(n));
    for (const auto& [n, g] : saved) TextureManager::removeTexture(n);
    Bytes written = writeBytes([](DataOutputStream& out) { TextureManager::writeEntries(out); });
    // With one entry: the count, then the entry.
    TextureManager::addTexture("reg_only", grid(1, 1, rgba(1, 2, 3)));
    Bytes one = writeBytes([](DataOutputStream& out) { TextureManager::writeEntries(out); });
    Bytes entry = writeBytes([](DataOutputStream& out) { TextureManager::writeEntry("reg_only", out); });
    // Everything is restored before the comparisons, so the empty-registry bytes and the one-entry
    // bytes were both taken while only the test's own names were registered.
    for (const auto& [n, g] : saved) TextureManager::addTexture(n, g);
    EXPECT_EQ(written, (Bytes{0, 0, 0, 0}));
    // Putting the four-byte count of 1 in front of the single entry's bytes must give exactly what
    // writeEntries produced.
    entry.insert(entry.begin(), {0, 0, 0, 1});
    EXPECT_EQ(one, entry);
}

TEST(Drawables, TextureRefRecordAndDispatch) {
    TextureRef ref("grass");
    Bytes b = writeBytes([&](DataOutputStream& out) { ref.write(out); });
    // The first four bytes are the drawable's tag, which is 0 here, followed by the name as a
    // two-byte length 5 and its five bytes.
    EXPECT_EQ(b, (Bytes{0, 0, 0, 0, 0, 5, 'g', 'r', 'a', 's', 's'}));
    std::istringstream is(str(b));
    DrawableInputStream in(is);
    auto d = in.readDrawable();
    auto* back = dynamic_cast<TextureRef*>(d.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getName(), "grass");
    std::vector<std::string> names = {"grass"};
    back->appendTextureNames(names);
    // appendTextureNames appends even when the name is already in the list, so "grass" appears
    // twice.
    EXPECT_EQ(names, (std::vector<std::string>{"grass", "grass"}));
}

TEST(Drawables, UnknownTagsAreRefusedWithoutConsumingMore) {
    for (int32_t tag : {4, -1, 1000}) {
        Bytes b;
        // Each stream holds an unknown tag followed by 77, so reading 77 afterwards shows that the
        // failed dispatch consumed only the four tag bytes.
        putInt(b, tag);
        putInt(b, 77);
        std::istringstream is(str(b));
        DrawableInputStream in(is);
        try {
            in.readDrawable();
            ADD_FAILURE() << tag;
        } catch (const IOError& e) {
            EXPECT_EQ(std::string(e.what()), "Unrecognized Drawable type found: " + std::to_string(tag));
        }
        EXPECT_EQ(in.readInt(), 77);
    }
}

// A kind added from outside the engine's own list reads through the same dispatch.
class Marker : public Drawable {
public:
    explicit Marker(int32_t v) : value(v) {}
    // Writes its own tag first, as the engine's kinds do, so that the dispatch can find the reader
    // registered under 9001.
    void write(DataOutputStream& out) const override {
        out.writeInt(9001);
        out.writeInt(value);
    }
    void recalcSize() override {}
    int getWidth() const override { return 0; }
    int getHeight() const override { return 0; }
    void draw(int, int, int, int, float) override {}
    void draw(int, int, int, int) override {}
    void appendTextureNames(std::vector<std::string>&) const override {}
    int32_t value;
};

TEST(Drawables, ReaderRegistryIsExtensible) {
    EXPECT_TRUE(DrawableInputStream::hasReader(Drawable::TYPE_TEXTURE_REF));
    DrawableInputStream::registerReader(9001,
                                        [](DataInputStream& in) { return std::make_shared<Marker>(in.readInt()); });
    Bytes b = writeBytes([](DataOutputStream& out) { Marker(42).write(out); });
    std::istringstream is(str(b));
    DrawableInputStream in(is);
    auto d = std::dynamic_pointer_cast<Marker>(in.readDrawable());
    // The reader is removed before the ASSERT below, so a failed assertion cannot leave tag 9001
    // registered for later tests.
    DrawableInputStream::removeReader(9001);
    EXPECT_FALSE(DrawableInputStream::hasReader(9001));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value, 42);
}

TEST_F(Registry, TextureRefLooksUpAtEveryCall) {
    TextureRef ref("reg_late");
    EXPECT_EQ(ref.getWidth(), 0);
    EXPECT_EQ(ref.getHeight(), 0);
    // The reference stores only a name, so the size follows whatever is registered under it at
    // each call and falls back to 0 when the name is missing.
    ref.draw(800, 600, 0, 0);  // not registered: draws nothing, no error
    TextureManager::addTexture("reg_late", grid(33, 17, rgba(1, 2, 3)));
    EXPECT_EQ(ref.getWidth(), 33);
    EXPECT_EQ(ref.getHeight(), 17);
    TextureManager::removeTexture("reg_late");
    EXPECT_EQ(ref.getWidth(), 0);
}

TEST_F(Registry, BundleRoundTripInFileOrder) {
    ui::TextureSet set("bundle");
    set.addTexture("reg_b2", grid(2, 2, rgba(9, 8, 7)));
    set.addTexture("reg_b1", grid(1, 4, rgba(1, 2, 3)));
    Bytes b = writeBytes([&](DataOutputStream& out) { set.write(out); });
    // destroy takes the bundle's names out of the registry, so the read below is the only thing
    // that can bring them back.
    set.destroy();
    EXPECT_FALSE(TextureManager::contains("reg_b1"));
    std::istringstream is(str(b));
    DataInputStream in(is);
    auto back = ui::TextureSet::read("again", false, in);
    EXPECT_EQ(back->getID(), "again");
    // The names come back in the order they were added to the set, not sorted, since reg_b2 is
    // listed before reg_b1.
    EXPECT_EQ(back->getNames(), (std::vector<std::string>{"reg_b2", "reg_b1"}));
    EXPECT_EQ(TextureManager::getTexture("reg_b1")->getTexture(0, 0).getData()[0], 1);
    // Pixel data is present after reading (the first byte is 1, the first channel of rgba(1,2,3)),
    // but the texture reports that it has not been initialised.
    EXPECT_FALSE(TextureManager::getTexture("reg_b1")->getTexture(0, 0).isInit());
    // Written again straight after reading, it gives the same bytes.
    EXPECT_EQ(writeBytes([&](DataOutputStream& out) { back->write(out); }), b);
}

TEST_F(Registry, EmptyBundleAndDamagedBundleWithoutGl) {
    Bytes empty = {0, 0, 0, 0};
    std::istringstream is(str(empty));
    DataInputStream in(is);
    // A bundle whose count is 0 reads as a set with no names.
    EXPECT_TRUE(ui::TextureSet::read("empty", false, in)->getNames().empty());

    auto keep = grid(5, 5, rgba(5, 5, 5));
    TextureManager::addTexture("reg_keep", keep);
    ui::TextureSet set("bundle");
    set.addTexture("reg_new", grid(2, 2, rgba(1, 1, 1)));
    // Adding to the set replaces keep in the registry under "reg_keep", and destroy then removes
    // the name entirely.
    set.addTexture("reg_keep", grid(3, 3, rgba(2, 2, 2)));
    set.addTexture("reg_third", grid(2, 2, rgba(3, 3, 3)));
    Bytes b = writeBytes([&](DataOutputStream& out) { set.write(out); });
    set.destroy();
    // keep is registered again so that the damaged read can be checked to restore it.
    TextureManager::addTexture("reg_keep", keep);
    // Cutting the last ten bytes leaves a stream that ends partway through, so the read fails
    // after it has already registered the entries before the break.
    Bytes cut(b.begin(), b.end() - 10);
    std::istringstream is2(str(cut));
    DataInputStream in2(is2);
    EXPECT_THROW(ui::TextureSet::read("broken", false, in2), IOError);
    // On failure the names the read added are removed, and the name that existed before the read
    // is set back to the earlier object.
    EXPECT_FALSE(TextureManager::contains("reg_new"));
    EXPECT_FALSE(TextureManager::contains("reg_third"));
    EXPECT_EQ(TextureManager::getTexture("reg_keep"), keep);
}

}  // namespace
}  // namespace quorvel::test
