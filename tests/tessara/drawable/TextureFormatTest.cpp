#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "support/PictureTestSupport.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/util/FloatToInt.h"
#include "tessara/util/Gzip.h"
#include "util/Errors.h"
#include "util/ModifiedUtf8.h"

namespace quorvel::test {
namespace {

using tessara::drawable::Texture;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;
using tessara::util::DataInputStream;
using tessara::util::DataOutputStream;

// The 1 x 1 texture with texel (10, 20, 30, 255): sizes, C = 28, the fixed gzip header, the
// fixed-Huffman deflate block of the eight content bytes 00 00 00 04 0A 14 1E FF, then
// CRC-32 1D734233 and length 8, little-endian.
const Bytes kGoldenRecord = {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                             0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x1C, 0x1F, 0x8B, 0x08, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x63, 0x60, 0x60, 0x60, 0xE1, 0x12,
                             0x91, 0xFB, 0x0F, 0x00, 0x33, 0x42, 0x73, 0x1D, 0x08, 0x00, 0x00, 0x00};

TEST(TextureRecord, GoldenBytesWrittenAndRead) {
    Texture t = solid(1, 1, rgba(10, 20, 30, 255));
    EXPECT_EQ(writeBytes([&](DataOutputStream& out) { t.write(out); }), kGoldenRecord);
    Texture back = readTexture(kGoldenRecord);
    EXPECT_EQ(back.getWidth(), 1);
    EXPECT_EQ(back.getDimensionY(), 1);
    EXPECT_EQ(back.getData(), (Bytes{10, 20, 30, 255}));
}

TEST(TextureRecord, RowDeltaCodingOfPlanes) {
    struct Case {
        const char* what;
        int dimX, dimY;
        std::function<uint32_t(int, int)> colour;
        Bytes raw;
    };
    const Case cases[] = {
        {"1x1", 1, 1, [](int, int) { return rgba(10, 20, 30, 255); }, {0x0A, 0x14, 0x1E, 0xFF}},
        {"2x1 red 200 then 100",
         2,
         1,
         [](int x, int) { return x == 0 ? rgba(200, 0, 0, 0) : rgba(100, 0, 0, 0); },
         {0xC8, 0x9C, 0, 0, 0, 0, 0, 0}},
        {"1x2 each row from 0",
         1,
         2,
         [](int, int y) { return y == 0 ? rgba(5, 6, 7, 8) : rgba(9, 10, 11, 12); },
         {5, 9, 6, 10, 7, 11, 8, 12}},
    };
    for (const Case& c : cases) {
        Texture t = makeTexture(c.dimX, c.dimY, c.dimX, c.dimY, c.colour);
        EXPECT_EQ(t.splitRGBA(), c.raw) << c.what;
        Bytes rec = writeBytes([&](DataOutputStream& out) { t.write(out); });
        EXPECT_EQ(readTexture(rec).getData(), t.getData()) << c.what;
    }
}

TEST(TextureRecord, ReaderTakesPlanesAtQuarterOffsets) {
    // L = 8 for one texel: planes at 0, 2, 4, 6; the odd bytes are ignored.
    Bytes member = tessara::util::gzipMember(content({1, 99, 2, 99, 3, 99, 4, 99}).data(), 12);
    EXPECT_EQ(readTexture(record(1, 1, 1, 1, member)).getData(), (Bytes{1, 2, 3, 4}));
}

TEST(TextureRecord, AcceptsAnyValidGzipHeader) {
    Bytes c = content({10, 20, 30, 255});
    for (uint8_t os : {uint8_t(0), uint8_t(3), uint8_t(255)})
        for (int fields = 0; fields < 8; ++fields) {
            Bytes m = customMember(c, os, fields & 1, fields & 2, fields & 4);
            EXPECT_EQ(readTexture(record(1, 1, 1, 1, m)).getData(), (Bytes{10, 20, 30, 255}))
                << "os " << int(os) << " fields " << fields;
        }
}

TEST(TextureRecord, WriteTwiceGivesSameBytesAndLeavesPixels) {
    Texture t = makeTexture(40, 20, 64, 32, [](int x, int y) { return rgba(uint8_t(x * 3), uint8_t(y * 7), 9, 255); });
    Bytes a = writeBytes([&](DataOutputStream& out) { t.write(out); });
    Bytes b = writeBytes([&](DataOutputStream& out) { t.write(out); });
    EXPECT_EQ(a, b);
    Texture back = readTexture(a);
    EXPECT_EQ(back.getWidth(), 40);
    EXPECT_EQ(back.getHeight(), 20);
    EXPECT_EQ(back.getDimensionX(), 64);
    EXPECT_EQ(back.getData(), t.getData());
}

TEST(TextureRecord, ReaderStopsAtRawBlockAndMovesPastWholeMember) {
    // Trailing bytes inside the member after the raw block are ignored; the next record follows C.
    Bytes m = tessara::util::gzipMember(Bytes{0, 0, 0, 4, 1, 2, 3, 4, 0xEE, 0xEE}.data(), 10);
    Bytes two = record(1, 1, 1, 1, m);
    Bytes second = record(1, 1, 1, 1, tessara::util::gzipMember(content({5, 6, 7, 8}).data(), 8));
    two.insert(two.end(), second.begin(), second.end());
    std::istringstream is(str(two));
    DataInputStream in(is);
    EXPECT_EQ(Texture::read(in).getData(), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Texture::read(in).getData(), (Bytes{5, 6, 7, 8}));
}

template <class E>
void expectRefused(const Bytes& b, const char* what) {
    EXPECT_THROW(readTexture(b), E) << what;
}

TEST(TextureRecord, DamagedRecordsAreRefused) {
    Bytes good = kGoldenRecord;
    // Truncated anywhere: end of input.
    for (size_t cut : {size_t(0), size_t(3), size_t(16), size_t(19), size_t(25), good.size() - 9})
        expectRefused<IOError>(Bytes(good.begin(), good.begin() + ptrdiff_t(cut)), "truncated");

    Bytes c1 = content({1, 2, 3, 4});
    Bytes m1 = tessara::util::gzipMember(c1.data(), c1.size());
    expectRefused<FormatError>(record(1, 1, -1, 1, m1), "negative dimX");
    expectRefused<FormatError>(record(1, 1, 1, std::numeric_limits<int32_t>::min(), m1), "negative dimY");
    expectRefused<FormatError>(record(1, 1, 65536, 65536, m1), "4 x dims does not fit");
    expectRefused<FormatError>(record(1, 1, 16384, 16384, m1), "huge picture");
    Bytes negC = record(1, 1, 1, 1, m1);
    negC[16] = 0xFF;
    expectRefused<FormatError>(negC, "negative C");
    Bytes hugeC = record(1, 1, 1, 1, m1);
    hugeC[16] = 0x7F;
    expectRefused<FormatError>(hugeC, "huge C");
    // C that claims more bytes than the input has.
    Bytes longC = record(1, 1, 1, 1, m1);
    longC[19] = uint8_t(longC[19] + 5);
    expectRefused<IOError>(longC, "C beyond the end");
    // C too short: the member is cut inside the deflate data.
    Bytes shortMember(m1.begin(), m1.begin() + 12);
    expectRefused<IOError>(record(1, 1, 1, 1, shortMember), "member cut short");
    // Not gzip at all, and a damaged deflate block.
    expectRefused<FormatError>(record(1, 1, 1, 1, Bytes(28, 0x55)), "not gzip");
    Bytes bad = m1;
    bad[10] = 0xFF;
    bad[11] = 0xFF;
    expectRefused<FormatError>(record(1, 1, 1, 1, bad), "damaged deflate");
    // Negative, too short and too long raw lengths.
    Bytes negL = {0x80, 0, 0, 0};
    expectRefused<FormatError>(record(1, 1, 1, 1, tessara::util::gzipMember(negL.data(), 4)), "negative L");
    Bytes hugeL = {0x7F, 0xFF, 0xFF, 0xFF};
    expectRefused<FormatError>(record(1, 1, 1, 1, tessara::util::gzipMember(hugeL.data(), 4)), "huge L");
    Bytes c12 = content(Bytes(12, 1));
    expectRefused<FormatError>(record(2, 2, 2, 2, tessara::util::gzipMember(c12.data(), c12.size())),
                               "2x2 with L = 12: alpha view 3 bytes");
    Bytes cShort = content({1, 2, 3, 4});
    cShort[3] = 8;  // L says 8, the member holds 4
    expectRefused<IOError>(record(1, 1, 1, 1, tessara::util::gzipMember(cShort.data(), cShort.size())),
                           "L beyond member");
}

// Hostile files kept next to these tests: records whose sizes must be refused before anything is
// made for them (a picture 0 texels wide and 2^31 - 1 rows high once took seconds per record, and
// sides near 2^31 overflowed the size check itself).
TEST(TextureRecord, HostileSizesAreRefusedBeforeAnythingIsMade) {
    struct Case {
        const char* file;
        bool grid;
    };
    for (Case c : {Case{"zero-width-tall.tex", false}, Case{"overflowing-size.tex", false},
                   Case{"zero-width-tall.grid", true}}) {
        std::ifstream f(std::string(QUORVEL_TEST_SOURCE_DIR "/tests/tessara/drawable/hostile/") + c.file,
                        std::ios::binary);
        ASSERT_TRUE(f) << c.file;
        DataInputStream in(f);
        if (c.grid)
            EXPECT_THROW(TextureWrapper::read(in), FormatError) << c.file;
        else
            EXPECT_THROW(Texture::read(in), FormatError) << c.file;
        EXPECT_EQ(in.pixelsSpent(), 0) << c.file;
    }
    // Within the longest side, a picture without texels reads as an empty one.
    Bytes none = content({});
    Texture flat =
        readTexture(record(0, 0, 0, Texture::kMaxDimension, tessara::util::gzipMember(none.data(), none.size())));
    EXPECT_EQ(flat.getDimensionY(), Texture::kMaxDimension);
    EXPECT_TRUE(flat.getData().empty());
}

// The pictures of one file share one budget of decoded texels; the record that would overrun it
// is refused after its sizes, before its data is read.
TEST(TextureRecord, PicturesOfOneStreamShareOneBudget) {
    Bytes four;
    for (int i = 0; i < 4; ++i) {
        Bytes r = writeBytes([&](DataOutputStream& out) { solid(4, 4, rgba(uint8_t(i), 0, 0)).write(out); });
        four.insert(four.end(), r.begin(), r.end());
    }
    std::istringstream is(str(four));
    DataInputStream in(is);
    EXPECT_EQ(in.getPixelBudget(), DataInputStream::kPixelBudget);
    in.setPixelBudget(3 * 16 + 15);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Texture::read(in).getData()[0], i);
    const uint64_t before = in.position();
    EXPECT_THROW(Texture::read(in), FormatError);
    EXPECT_EQ(in.position(), before + 16) << "only the sizes of the refused record are read";
    EXPECT_EQ(in.pixelsSpent(), 3 * 16);

    // The default budget holds the largest single record twice, and not a third time.
    DataInputStream fresh(is);
    const int64_t largest = Texture::kMaxPixelBytes / 4;
    EXPECT_NO_THROW(fresh.spendPixels(largest));
    EXPECT_NO_THROW(fresh.spendPixels(largest));
    EXPECT_THROW(fresh.spendPixels(largest), FormatError);
    EXPECT_THROW(fresh.spendPixels(-1), FormatError);
}

TEST(TextureRecord, RawBlockTooShortForPictureIsRefused) {
    Texture t(1, 1, 2, 2);
    EXPECT_THROW(t.constructRGBA(Bytes(12, 0)), FormatError);
    EXPECT_NO_THROW(t.constructRGBA(Bytes(16, 0)));
}

TEST(TextureRecord, PixelsGoIntoTheTexturesOwnMemory) {
    // Memory larger than the picture: the texels fill its start, the rest stays, and the record
    // written later has L = the whole memory.
    Texture big(1, 1, 1, 1, Bytes{0, 0, 0, 0, 9, 9, 9, 9});
    big.constructRGBA(Bytes{1, 2, 3, 4});
    EXPECT_EQ(big.getData(), (Bytes{1, 2, 3, 4, 9, 9, 9, 9}));
    EXPECT_EQ(big.splitRGBA().size(), 8u);
    // Memory smaller than the picture is refused at once: the GL would read past its end at upload.
    EXPECT_THROW(Texture(1, 1, 2, 1, Bytes{0, 0, 0, 0}), IllegalArgumentError);
    EXPECT_THROW(Texture(1, 1, 64, 64, Bytes{}), IllegalArgumentError);
}

TEST(TextureGrid, RecordIsColumnMajorAndRoundTrips) {
    std::vector<TextureWrapper::Column> cols;
    for (int c = 0; c < 2; ++c) {
        TextureWrapper::Column col;
        for (int r = 0; r < 3; ++r) col.push_back(solid(4, 2, rgba(uint8_t(c), uint8_t(r), 0, 255)));
        cols.push_back(std::move(col));
    }
    TextureWrapper grid(std::move(cols));
    Bytes b = writeBytes([&](DataOutputStream& out) { grid.write(out); });
    std::istringstream is(str(b));
    DataInputStream in(is);
    EXPECT_EQ(in.readInt(), 2);
    EXPECT_EQ(in.readInt(), 3);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_EQ(Texture::read(in).getData()[1], r) << c << "," << r;

    std::istringstream is2(str(b));
    DataInputStream in2(is2);
    TextureWrapper back = TextureWrapper::read(in2);
    EXPECT_EQ(back.getCols(), 2);
    EXPECT_EQ(back.getRows(), 3);
    EXPECT_EQ(back.getWidth(), 8);
    EXPECT_EQ(back.getHeight(), 6);
    EXPECT_EQ(back.getTexture(1, 2).getData()[0], 1);
    EXPECT_THROW(back.getTexture(2, 0), IndexError);
}

TEST(TextureGrid, EmptyAndNegativeGrids) {
    Bytes zero;
    putInt(zero, 0);
    putInt(zero, 5);
    std::istringstream is(str(zero));
    DataInputStream in(is);
    TextureWrapper empty = TextureWrapper::read(in);
    EXPECT_EQ(in.position(), 8u);
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_THROW(empty.getHeight(), IndexError);
    EXPECT_THROW(writeBytes([&](DataOutputStream& out) { empty.write(out); }), IndexError);

    Bytes neg;
    putInt(neg, 1);
    putInt(neg, -1);
    std::istringstream is2(str(neg));
    DataInputStream in2(is2);
    EXPECT_THROW(TextureWrapper::read(in2), FormatError);

    // Hostile counts are refused before anything is made for them; counts within the limit fail at
    // the end of the input.
    for (auto [n, m] : {std::pair{0x7FFFFFFF, 0}, std::pair{1, 0x7FFFFFFF}}) {
        Bytes huge;
        putInt(huge, n);
        putInt(huge, m);
        std::istringstream is3(str(huge));
        DataInputStream in3(is3);
        EXPECT_THROW(TextureWrapper::read(in3), FormatError) << n << " x " << m;
    }
    Bytes many;
    putInt(many, 4096);
    putInt(many, 4096);
    std::istringstream is4(str(many));
    DataInputStream in4(is4);
    EXPECT_THROW(TextureWrapper::read(in4), IOError);
}

TEST(TextureGrid, SizesAndRescaling) {
    auto make = [] {
        std::vector<TextureWrapper::Column> cols;
        TextureWrapper::Column a, b;
        a.push_back(Texture(256, 256, 1, 1));
        b.push_back(Texture(44, 256, 1, 1));
        cols.push_back(std::move(a));
        cols.push_back(std::move(b));
        return TextureWrapper(std::move(cols));
    };
    struct Case {
        int target, w0, w1;
    };
    for (Case c : {Case{150, 128, 22}, Case{100, 85, 14}, Case{400, 341, 58}}) {
        TextureWrapper g = make();
        EXPECT_EQ(g.getWidth(), 300);
        EXPECT_EQ(g.getHeight(), 256);
        g.setWidth(c.target);
        EXPECT_EQ(g.getTexture(0, 0).getWidth(), c.w0) << c.target;
        EXPECT_EQ(g.getTexture(1, 0).getWidth(), c.w1) << c.target;
    }
}

TEST(TextureGrid, RescalingDegenerateSizesStaysDefined) {
    // A grid 0 pixels wide has an infinite factor; 0 x infinity is NaN, which counts as 0.
    TextureWrapper flat(Texture(0, 0, 1, 1));
    flat.setSize(10, 10);
    EXPECT_EQ(flat.getTexture(0, 0).getWidth(), 0);
    EXPECT_EQ(flat.getTexture(0, 0).getHeight(), 0);
    // Products beyond the int range stop at its end.
    TextureWrapper dot(Texture(1, 1, 1, 1));
    dot.setWidth(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(dot.getWidth(), std::numeric_limits<int32_t>::max());
    dot.setHeight(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(dot.getHeight(), std::numeric_limits<int32_t>::min());
    // Sums of cells beyond the int range stop at its ends too.
    std::vector<TextureWrapper::Column> cols;
    for (int c = 0; c < 2; ++c) {
        TextureWrapper::Column col;
        for (int r = 0; r < 2; ++r) col.push_back(Texture(INT32_MAX, INT32_MIN, 1, 1));
        cols.push_back(std::move(col));
    }
    TextureWrapper vast(std::move(cols));
    EXPECT_EQ(vast.getWidth(), INT32_MAX);
    EXPECT_EQ(vast.getHeight(), INT32_MIN);
}

TEST(TextureGrid, FloatToIntTruncatesAndSaturates) {
    using tessara::util::truncateToInt;
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int32_t> cases[] = {{2.9f, 2},          {-2.9f, -2},        {0.5f, 0},
                                               {std::nanf(""), 0}, {inf, INT32_MAX},   {-inf, INT32_MIN},
                                               {3e9f, INT32_MAX},  {-3e9f, INT32_MIN}, {2147483520.0f, 2147483520}};
    for (auto [v, want] : cases) EXPECT_EQ(truncateToInt(v), want) << v;
}

TEST(ModifiedUtf8, EncodingOfSpecialCharacters) {
    namespace mu = quorvel::util::modified_utf8;
    struct Case {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {std::string("a\0b", 3),
         "a\xC0\x80"
         "b"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},  // U+1F600 as two three-byte surrogates
        {"grass", "grass"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mu::encode(c.text), c.encoded);
        EXPECT_EQ(mu::decode(c.encoded), c.text);
    }
    EXPECT_THROW(mu::decode("\xE2\x82"), IOError);
    EXPECT_THROW(mu::decode("\x80"), IOError);
    EXPECT_THROW(writeBytes([](DataOutputStream& out) { out.writeUTF(std::string(65536, 'a')); }), FormatError);
    EXPECT_NO_THROW(writeBytes([](DataOutputStream& out) { out.writeUTF(std::string(65535, 'a')); }));
}

}  // namespace
}  // namespace quorvel::test
