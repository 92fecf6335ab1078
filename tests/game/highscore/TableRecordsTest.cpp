#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/highscore/TableRecords.h"
#include "support/StreamTableReader.h"
#include "support/TableBytes.h"
#include "util/Errors.h"

using namespace quorvel;
using namespace quorvel::game::highscore;

namespace {

using test::be32;
using test::record;

enum class Reader { kDirect, kStream };

// What a reader made of some bytes: the records (as text), the bytes taken, the error.
std::string outcome(const std::string& bytes, int32_t count, Reader reader) {
    std::vector<HighScore> out;
    std::string text;
    try {
        const size_t took = reader == Reader::kDirect ? TableRecords::read(bytes, count, out)
                                                      : test::readThroughStream(bytes, count, out);
        text = "took " + std::to_string(took);
    } catch (const IOError& e) {
        text = describe(e);
    }
    for (const HighScore& s : out) text += "|" + s.toString();
    return text;
}

}  // namespace

// The direct reader gives what the stream reader gives, record for record and error for error:
// names stored as they are, every form the stream decodes (U+0000, accents, surrogates, overlong
// and malformed bytes, names that must be cut), and files cut short at every byte.
TEST(TableRecords, TheDirectReaderReadsAsTheStreamDoes) {
    const std::vector<std::string> names = {
        "",
        "Ann",
        "\x7F tilde~",
        std::string("raw\0nul", 7),         // a stored 0 byte: decoded, and longer when written again
        std::string("\xC0\x80", 2),         // U+0000 in its two-byte form
        "Ren\xC3\xA9\x65",                  // é
        "\xED\xA0\xBD\xED\xB8\x80",         // a surrogate pair
        "a\xED\xA0\x80z",                   // a lone high surrogate
        "\xC1\x81",                         // an overlong A
        "\xFF",                             // malformed
        "end\xC3",                          // a character cut at the end
        "\xE2\x82",                         // the same, three bytes long
        std::string(65535, 'a'),            // the longest name
        std::string(65535, '\0'),           // so long once encoded that it is cut
        std::string(40, 'x') + "\xC3\xA9",  // the stored 'x's, then one accent
    };
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE("name " + std::to_string(i));
        const std::string bytes = record("before", 1, 2) + record(names[i], -3, 4) + record("after", 5, 6) + "trail";
        const std::string direct = outcome(bytes, 3, Reader::kDirect);
        // Not EXPECT_EQ: a failure would print the long names whole.
        EXPECT_TRUE(direct == outcome(bytes, 3, Reader::kStream)) << direct.substr(0, 200);
    }

    const std::string file = record("one", 10, 1) + record("Zo\xC3\xAB", -20, 2) + record("", 30, 3);
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const std::string bytes = file.substr(0, cut);
        EXPECT_EQ(outcome(bytes, 3, Reader::kDirect), outcome(bytes, 3, Reader::kStream));
    }
    EXPECT_EQ(outcome(file, 3, Reader::kDirect), "took 37|one\t10\t1|Zo\xC3\xAB\t-20\t2|\t30\t3");
    EXPECT_EQ(outcome(file, 0, Reader::kDirect), "took 0");
}
