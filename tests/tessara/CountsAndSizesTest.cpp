/*
 * Tests how the tile-set and sprite-set readers and writers handle fields that hold a count or a
 * size. Files builds small well-formed files with one named field overridden, and readAs runs the
 * matching reader inside util::readNamed so errors carry the file path. Each test checks one rule:
 * undefined values are a FormatError naming the file and field, documented values of zero or less
 * read as an absent section, any positive tile side reads and writes back, and writers refuse what
 * readers refuse. The fixture removes the "neg_a" texture every file registers, so one read cannot
 * see a texture left by another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "support/TilesSupport.h"
#include "tessara/SpriteSet.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/Drawable.h"
#include "tessara/drawable/Texture.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "tessara/util/DataOutputStream.h"
#include "tessara/util/Gzip.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

using tessara::drawable::Drawable;
using tessara::drawable::TextureManager;
using tessara::util::DataInputStream;
using tessara::util::DataOutputStream;

// Small tile-set and sprite-set files holding one of every record that carries a count or a size
// (tiles, transitions, texture entries with their grids and texture records, the three kinds of
// animation). Every such field is written with its true value, except `patched`, which gets
// `value`. A section whose count is patched to 0 or less is left out, as a writer would leave it.
class Files {
public:
    // An empty field name matches no field, giving a well-formed file.
    Files(std::string patched, int32_t value) : mPatched(std::move(patched)), mValue(value) {}

    // Layout: tile width, tile height, a boolean, then the primary tiles, the transitions and the
    // texture store, each section led by its count.
    Bytes tileSet() const {
        return writeBytes([&](DataOutputStream& out) {
            put(out, "tile width", 8);
            put(out, "tile height", 8);
            out.writeBoolean(false);
            // put returns the value written, so a count patched to 0 or less leaves the section
            // body out; the readers must then stop there (the position check below).
            if (put(out, "primary tile count", 1) > 0) tile(out, "floor");
            if (put(out, "transition tile count", 1) > 0) {
                // The transition record holds the primary's name and the two ints 0 and 1 that
                // hasTransition("floor", 0, 1) looks up later, followed by the tile.
                out.writeUTF("floor");
                out.writeInt(0);
                out.writeInt(1);
                tile(out, "floor_edge");
            }
            if (put(out, "texture count", 1) > 0) textureEntry(out);
        });
    }

    Bytes spriteSet() const {
        return writeBytes([&](DataOutputStream& out) {
            // Unlike tileSet, every sprite-file count is followed by its body even when patched.
            put(out, "sprite count", 1);
            out.writeUTF("hero");
            put(out, "sprite width", 2);
            put(out, "sprite height", 2);
            // Three looks: "idle" as a default animation, "walk" as a directional animation with
            // one direction, and "spark" as a particle generator.
            put(out, "sprite drawable count", 3);
            out.writeUTF("idle");
            animation(out);
            out.writeUTF("walk");
            out.writeInt(Drawable::TYPE_DIRECTIONAL_ANIMATION);
            out.writeInt(-1);
            put(out, "direction count", 1);
            animation(out);
            out.writeUTF("spark");
            particles(out);
            put(out, "texture count", 1);
            textureEntry(out);
        });
    }

private:
    int32_t v(const std::string& field, int32_t real) const { return field == mPatched ? mValue : real; }
    // Returns the written value so callers can decide whether to write the body that follows.
    int32_t put(DataOutputStream& out, const std::string& field, int32_t real) const {
        out.writeInt(v(field, real));
        return v(field, real);
    }

    void tile(DataOutputStream& out, const std::string& name) const {
        out.writeUTF(name);
        out.writeInt(0);
        // One alternative, which refers to the texture that textureEntry registers.
        if (put(out, "tile alternative count", 1) > 0) tessara::drawable::TextureRef("neg_a").write(out);
    }

    void animation(DataOutputStream& out) const {
        out.writeInt(Drawable::TYPE_DEFAULT_ANIMATION);
        out.writeInt(-1);
        out.writeInt(5);
        put(out, "animation cell count", 2);
        out.writeInt(0);
        out.writeInt(0);
        put(out, "animation frame count", 1);
        tessara::drawable::TextureRef("neg_a").write(out);
    }

    void particles(DataOutputStream& out) const {
        out.writeInt(Drawable::TYPE_PARTICLE_GENERATOR);
        out.writeUTF("neg_a");
        put(out, "particle count", 4);
        out.writeInt(30);
        out.writeInt(1);
        for (int i = 0; i < 3; ++i) out.writeFloat(0.0f);
        out.writeBoolean(true);
        out.writeFloat(0.1f);
        out.writeFloat(0.2f);
        // Patched messages for this and the particle count name the generator as well as the
        // field.
        put(out, "colour count", 1);
        for (int i = 0; i < 3; ++i) out.writeFloat(0.5f);
        for (int c = 0; c < 3; ++c) {
            out.writeInt(0);
            out.writeInt(10);
            out.writeBoolean(true);
        }
    }

    // One texture-store entry: a 1 x 1 grid of one 2 x 2 picture.
    void textureEntry(DataOutputStream& out) const {
        out.writeUTF("neg_a");
        put(out, "texture grid column count", 1);
        put(out, "texture grid row count", 1);
        put(out, "texture width", 2);
        put(out, "texture height", 2);
        put(out, "texture width in texels", 2);
        put(out, "texture height in texels", 2);
        Bytes content;
        // The raw length sits inside the compressed content: 4 length bytes plus 16 bytes of 7, so
        // 20 bytes are gzipped. Patching it changes the gzip member, not an outer field.
        putInt(content, v("raw texture length", 16));
        content.resize(content.size() + 16, 7);
        Bytes member = tessara::util::gzipMember(content.data(), content.size());
        // The true member size unless patched.
        put(out, "compressed texture length", int32_t(member.size()));
        out.write(member);
    }

    std::string mPatched;
    int32_t mValue;
};

// Removes "neg_a" before ClockTest restores the timer.
class CountsAndSizesTest : public ClockTest {
protected:
    void TearDown() override {
        TextureManager::removeTexture("neg_a");
        ClockTest::TearDown();
    }
};

// readAs picks the reader by comparing against these paths, and expected messages start with them.
constexpr const char* kTiles = "media/tiles/jungle.tls";
constexpr const char* kSprites = "media/quorvel.spr";

// Reads a file of the game as its loader does, which names the file in any error.
void readAs(const std::string& path, const Bytes& bytes) {
    std::istringstream is(str(bytes));
    // readNamed puts "<path>: " in front of the message of any error raised in the body.
    util::readNamed(path, [&] {
        DataInputStream in(is);
        if (path == kTiles)
            tessara::TileSet::read(in);
        else
            tessara::SpriteSet::read(in);
    });
}

// A count or size that the formats leave undefined, and that the readers would mishandle, is a
// damaged file, reported with the file and the field.
TEST_F(CountsAndSizesTest, UndefinedCountsAndSizesAreAFormatErrorNamingTheFileAndTheField) {
    // Both files read cleanly unpatched, so any error below comes from the patch alone.
    for (const char* path : {kTiles, kSprites}) {
        SCOPED_TRACE(path);
        const Files sound("", 0);
        EXPECT_NO_THROW(readAs(path, path == kTiles ? sound.tileSet() : sound.spriteSet()));
    }
    struct Case {
        const char* path;
        const char* field;
        int32_t value;
        std::string message;  // after "<path>: "
    };
    const auto negative = [](const char* field, int32_t v) {
        return std::string("The ") + field + " is negative: " + std::to_string(v);
    };
    const auto over = [](const char* field, int32_t v, int32_t max) {
        return std::string("The ") + field + " is " + std::to_string(v) + ", more than the " + std::to_string(max) +
               " allowed";
    };
    // The largest drawn width or height a texture may have.
    const int32_t drawn = tessara::drawable::Texture::kMaxDrawnSize;
    // Tile sides reject 0 as well as negatives, and drawn texture sides also have an upper bound;
    // the remaining counts are checked only for negatives.
    const Case cases[] = {
        {kTiles, "tile width", -2, negative("tile width", -2)},
        {kTiles, "tile height", -2, negative("tile height", -2)},
        // The renderers lay their grid out by the tile size and divide by it.
        {kTiles, "tile width", 0, "The tile width is 0; a tile is at least 1 pixel wide"},
        {kTiles, "tile height", 0, "The tile height is 0; a tile is at least 1 pixel high"},
        {kTiles, "texture grid column count", -1, negative("texture grid column count", -1)},
        {kTiles, "texture grid row count", -1, negative("texture grid row count", -1)},
        {kTiles, "texture width", -1, negative("texture width", -1)},
        {kTiles, "texture height", -1, negative("texture height", -1)},
        {kTiles, "texture width", drawn + 1, over("texture width", drawn + 1, drawn)},
        {kTiles, "texture height", INT32_MAX, over("texture height", INT32_MAX, drawn)},
        {kTiles, "texture width in texels", -1, negative("texture width in texels", -1)},
        {kTiles, "texture height in texels", INT32_MIN, negative("texture height in texels", INT32_MIN)},
        {kTiles, "compressed texture length", -1, negative("compressed texture length", -1)},
        {kTiles, "raw texture length", -16, negative("raw texture length", -16)},
        {kSprites, "sprite count", -1, negative("sprite count", -1)},
        {kSprites, "sprite drawable count", -1, negative("sprite drawable count", -1)},
        {kSprites, "animation cell count", -1, negative("animation cell count", -1)},
        {kSprites, "animation frame count", -1, negative("animation frame count", -1)},
        {kSprites, "direction count", -1, negative("direction count", -1)},
        {kSprites, "particle count", -1, negative("particle count of particle generator \"neg_a\"", -1)},
        {kSprites, "colour count", -3, negative("colour count of particle generator \"neg_a\"", -3)},
        {kSprites, "texture count", -1, negative("texture count", -1)},
        {kSprites, "texture grid row count", -7, negative("texture grid row count", -7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.field + " " + std::to_string(c.value));
        // Each case builds a fresh pair of files with only its own field changed.
        const Files files(c.field, c.value);
        try {
            readAs(c.path, c.path == kTiles ? files.tileSet() : files.spriteSet());
            ADD_FAILURE() << "read without error";
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.path) + ": " + c.message);
        } catch (const Error& e) {
            ADD_FAILURE() << describe(e);
        }
    }
}

// A tile's sides are any positive int: 128 and 256 are ordinary sizes, and even the largest int is
// a set that reads, and is written with its sides as they were read (what the sides multiply is
// guarded where it is formed).
TEST_F(CountsAndSizesTest, TileSidesOfAnyPositiveSizeReadAndWriteBack) {
    const int32_t drawn = tessara::drawable::Texture::kMaxDrawnSize;
    // Includes the largest drawn texture size and INT32_MAX, which tile sides accept even though
    // texture sides do not.
    for (auto [w, h] : {std::pair{128, 128}, {256, 256}, {drawn, 1}, {1, INT32_MAX}, {INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Bytes file = Files("", 0).tileSet();
        // Overwrites the first 8 bytes, the two big-endian ints tileSet writes first, with w and
        // h: 128 becomes 00 00 00 80.
        for (size_t i = 0; i < 4; ++i) {
            file[i] = uint8_t(uint32_t(w) >> (24 - 8 * i));
            file[4 + i] = uint8_t(uint32_t(h) >> (24 - 8 * i));
        }
        try {
            const auto read = [](DataInputStream& in) { return tessara::TileSet::read(in); };
            auto set = readFrom(file, read);
            EXPECT_EQ(set->getDefaultTileWidth(), w);
            EXPECT_EQ(set->getDefaultTileHeight(), h);
            const Bytes written = writeBytes([&](DataOutputStream& o) { set->write(o); });
            ASSERT_GE(written.size(), 8u);
            // The writer emits the sides exactly as read, and the written set reads again.
            EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), Bytes(file.begin(), file.begin() + 8));
            EXPECT_EQ(readFrom(written, read)->getDefaultTileHeight(), h);
        } catch (const Error& e) {
            ADD_FAILURE() << describe(e);
        }
    }
}

// Where the formats say that a count of 0 or less means none, such a file reads as one without
// that section; a sprite's stored size is replaced by the size of its looks, whatever it says.
TEST_F(CountsAndSizesTest, DocumentedCountsOfZeroOrLessReadAsNone) {
    struct Case {
        const char* path;
        const char* field;
        std::function<void()> check;  // on what was read
    };
    std::shared_ptr<tessara::TileSet> tiles;
    std::shared_ptr<tessara::SpriteSet> sprites;
    // Each case runs with 0, -1 and INT32_MIN.
    const Case cases[] = {
        {kTiles, "primary tile count",
         [&] {
             // Without primaries the transition still reads, so the sections are independent.
             EXPECT_EQ(tiles->numPrimaries(), 0);
             EXPECT_TRUE(tiles->hasTransition("floor", 0, 1));
         }},
        {kTiles, "tile alternative count",
         [&] {
             EXPECT_EQ(tiles->getPrimary("floor")->numDrawables(), 0);
             EXPECT_EQ(tiles->getTransition("floor", 0, 1)->numDrawables(), 0);
         }},
        {kTiles, "transition tile count",
         [&] {
             EXPECT_FALSE(tiles->hasAnyTransitions());
             EXPECT_EQ(tiles->getPrimary("floor")->numDrawables(), 1);
         }},
        {kTiles, "texture count",
         [&] {
             // With no texture store, "neg_a" is never registered, yet the tile referring to it
             // still reads.
             EXPECT_EQ(TextureManager::getTexture("neg_a"), nullptr);
             EXPECT_EQ(tiles->numPrimaries(), 1);
         }},
        {kSprites, "sprite width", [&] { EXPECT_EQ(sprites->getSprite("hero")->getWidth(), 2); }},
        {kSprites, "sprite height", [&] { EXPECT_EQ(sprites->getSprite("hero")->getHeight(), 2); }},
    };
    for (const Case& c : cases) {
        for (int32_t value : {0, -1, INT32_MIN}) {
            SCOPED_TRACE(std::string(c.path) + ": " + c.field + " " + std::to_string(value));
            const Files files(c.field, value);
            const Bytes bytes = c.path == std::string(kTiles) ? files.tileSet() : files.spriteSet();
            try {
                std::istringstream is(str(bytes));
                DataInputStream in(is);
                if (c.path == std::string(kTiles))
                    tiles = tessara::TileSet::read(in);
                else
                    sprites = tessara::SpriteSet::read(in);
                // The reader consumes exactly the bytes written: reading a skipped body would run
                // past the end, and stopping early would leave bytes unread.
                EXPECT_EQ(in.position(), bytes.size());
                c.check();
            } catch (const Error& e) {
                ADD_FAILURE() << describe(e);
            }
            // The texture manager is global, so each case removes what it registered.
            TextureManager::removeTexture("neg_a");
        }
    }
    // The texture-store list: nothing after a count of 0 or less is read.
    for (int32_t value : {0, -1, INT32_MIN}) {
        SCOPED_TRACE("texture list of " + std::to_string(value));
        Bytes list;
        putInt(list, value);
        // A filler int after the count; stopping at position 4 shows it was never read as an
        // entry.
        putInt(list, 0x7E7E7E7E);
        const auto before = TextureManager::getNames();
        std::istringstream is(str(list));
        DataInputStream in(is);
        EXPECT_NO_THROW(TextureManager::readEntries(in));
        EXPECT_EQ(in.position(), 4u);
        EXPECT_EQ(TextureManager::getNames(), before);
    }
}

// A writer never writes what its reader would refuse: a set or a picture whose sizes lie outside
// the readers' limits is not written, and nothing of it reaches the output.
TEST_F(CountsAndSizesTest, WritersRefuseTheSizesTheReadersRefuse) {
    for (auto [w, h] : {std::pair{0, 8}, {8, -1}, {INT32_MIN, 8}}) {
        SCOPED_TRACE("tile set " + std::to_string(w) + " x " + std::to_string(h));
        // A set built with invalid sides is refused only when it is written.
        tessara::TileSet set(w, h);
        std::ostringstream os;
        DataOutputStream out(os);
        EXPECT_THROW(set.write(out), IllegalArgumentError);
        // The check comes before any byte is output.
        EXPECT_TRUE(os.str().empty());
    }

    const int32_t drawn = tessara::drawable::Texture::kMaxDrawnSize;
    for (auto [w, h] : {std::pair{-1, 2}, {2, -1}, {drawn + 1, 2}, {2, INT32_MAX}}) {
        SCOPED_TRACE("texture drawn " + std::to_string(w) + " x " + std::to_string(h));
        // Drawn width and height first; every case here breaks one of the drawn-size limits.
        tessara::drawable::Texture t(w, h, 1, 1);
        std::ostringstream os;
        DataOutputStream out(os);
        EXPECT_THROW(t.write(out), IllegalArgumentError);
        EXPECT_TRUE(os.str().empty());
    }
    // A drawn height of 0 is accepted, unlike a tile side, and the largest drawn width writes and
    // reads back intact.
    tessara::drawable::Texture largest(drawn, 0, 1, 1);
    const Bytes written = writeBytes([&](DataOutputStream& o) { largest.write(o); });
    EXPECT_EQ(readFrom(written, [](DataInputStream& in) { return tessara::drawable::Texture::read(in); }).getWidth(),
              drawn);
}

}  // namespace
}  // namespace quorvel::test
