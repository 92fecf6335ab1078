#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/Properties.h"

using namespace quorvel;
using quorvel::util::Properties;

namespace {

Properties parse(const std::string& text) {
    Properties p;
    std::istringstream in(text);
    p.load(in);
    return p;
}

std::string get(const Properties& p, const std::string& key) { return p.getProperty(key).value_or("<none>"); }

}  // namespace

TEST(Properties, SeparatorsAndWhiteSpace) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"volume = 80", "volume", "80"},
        {"volume=80 ", "volume", "80 "},  // trailing blanks belong to the value
        {"volume:80", "volume", "80"},
        {"volume 80", "volume", "80"},
        {"volume \t = : 80", "volume", ": 80"},  // only one separator is skipped
        {"   \f\tindented=yes", "indented", "yes"},
        {"novalue", "novalue", ""},
        {"empty=", "empty", ""},
        {"a\\=b=c", "a=b", "c"},
        {"a\\ b c", "a b", "c"},
        {"key==v", "key", "=v"},
    };
    for (const auto& c : cases) {
        Properties p = parse(c.text);
        EXPECT_EQ(p.size(), 1u) << c.text;
        EXPECT_EQ(get(p, c.key), c.value) << c.text;
    }
}

TEST(Properties, LineEndingsCommentsAndBlankLines) {
    Properties p = parse("# comment\r\n! also a comment\ra=1\r\n\n   \nb=2\rc=3\nd=4");
    EXPECT_EQ(p.size(), 4u);
    EXPECT_EQ(get(p, "a"), "1");
    EXPECT_EQ(get(p, "b"), "2");
    EXPECT_EQ(get(p, "c"), "3");
    EXPECT_EQ(get(p, "d"), "4");
    // "#" only starts a comment at the beginning of a line.
    EXPECT_EQ(get(parse("k=#v"), "k"), "#v");
}

TEST(Properties, Continuations) {
    // An odd number of trailing backslashes continues; the next line's indentation is dropped.
    EXPECT_EQ(get(parse("text=one \\\n     two\\\r\n\tthree"), "text"), "one twothree");
    // An even number is an escaped backslash and ends the line.
    Properties p = parse("a=x\\\\\nb=y");
    EXPECT_EQ(get(p, "a"), "x\\");
    EXPECT_EQ(get(p, "b"), "y");
    EXPECT_EQ(get(parse("a=x\\\\\\\nmore"), "a"), "x\\more");
    // A comment that ends in a backslash does not swallow the next line.
    Properties c = parse("# a comment \\\nkey=value");
    EXPECT_EQ(get(c, "key"), "value");
    // A backslash at the very end of the input is dropped.
    EXPECT_EQ(get(parse("a=end\\"), "a"), "end");
    // A continuation onto an empty line ends the entry there.
    Properties e = parse("a=x\\\n\nb=y");
    EXPECT_EQ(get(e, "a"), "x");
    EXPECT_EQ(get(e, "b"), "y");
}

TEST(Properties, Escapes) {
    EXPECT_EQ(get(parse("t=a\\tb\\nc\\rd\\fe"), "t"), "a\tb\nc\rd\fe");
    EXPECT_EQ(get(parse("t=\\q\\#\\\\"), "t"), "q#\\");
    EXPECT_EQ(get(parse("t=\\u0041\\u00e9\\u20AC"), "t"), "A\xC3\xA9\xE2\x82\xAC");  // A, e-acute, euro sign
    EXPECT_EQ(get(parse("t=\\uD83D\\uDE00"), "t"), "\xF0\x9F\x98\x80");              // a surrogate pair
    EXPECT_EQ(get(parse("\\u0041key=v"), "Akey"), "v");
    // ISO 8859-1 bytes become their characters.
    EXPECT_EQ(get(parse("t=caf\xE9"), "t"), "caf\xC3\xA9");
}

TEST(Properties, MalformedUnicodeEscapeFailsTheLoadNamingFileAndLine) {
    struct Case {
        const char* text;
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"t=\\u12", "", "line 1: Malformed \\uxxxx encoding."},
        {"t=\\u12G4", "x.cfg", "x.cfg, line 1: Malformed \\uxxxx encoding."},
        {"a=1\nt=\\uzzzz\nb=2", "x.cfg", "x.cfg, line 2: Malformed \\uxxxx encoding."},
        // Counted from where the logical line begins, past comments, blank and CR LF lines.
        {"# c\r\n\r\n  \na=1 \\\n  \\u12\n", "x.cfg", "x.cfg, line 4: Malformed \\uxxxx encoding."},
    };
    for (const Case& c : cases) {
        Properties p;
        std::istringstream in(c.text);
        try {
            p.load(in, c.name);
            FAIL() << c.text;
        } catch (const IllegalArgumentError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

// A file or logical line beyond the reader's budget is refused, naming file and line; right at
// the budget it loads.
TEST(Properties, FilesAndLinesBeyondTheBudgetAreRefused) {
    const std::string longValue(Properties::kMaxLineLength - 2, 'v');
    std::string fullFile;
    while (fullFile.size() + 8 <= Properties::kMaxFileBytes) fullFile += "k=value\n";
    fullFile += std::string(Properties::kMaxFileBytes - fullFile.size(), '#');
    ASSERT_EQ(fullFile.size(), Properties::kMaxFileBytes);
    EXPECT_EQ(get(parse("k=" + longValue + "\n"), "k"), longValue);
    EXPECT_EQ(get(parse(fullFile), "k"), "value");

    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"a long line", "a=1\n\nk=" + longValue + "x\n", "big.cfg, line 3: a line longer than 65536 characters"},
        {"a long line of NULs", std::string(Properties::kMaxLineLength + 1, '\0'),
         "big.cfg, line 1: a line longer than 65536 characters"},
        {"continued lines", "k=\\\n" + std::string(40000, 'a') + "\\\n" + std::string(40000, 'b'),
         "big.cfg, line 1: a line longer than 65536 characters"},
        {"a long file", fullFile + "\n", "the file is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Properties p;
        std::istringstream in(c.text);
        try {
            p.load(in, "big.cfg");
            ADD_FAILURE() << "loaded";
        } catch (const util::PropertiesTooLargeError& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("big.cfg, line ", 0), 0u) << m;
            EXPECT_NE(m.find(c.error), std::string::npos) << m;
        }
    }
}

TEST(Properties, DuplicateKeyKeepsTheLastValue) {
    Properties p = parse("k=1\nk=2\nother=x\nk : 3");
    EXPECT_EQ(p.size(), 2u);
    EXPECT_EQ(get(p, "k"), "3");
}

TEST(Properties, StoreThenLoadGivesTheSameTable) {
    Properties p;
    p.setProperty("plain", "value");
    p.setProperty("key with spaces", " leading space and = : # !");
    p.setProperty("lines", "one\ntwo\tthree\\");
    p.setProperty("latin", "caf\xC3\xA9 \xE2\x82\xAC");
    std::ostringstream out;
    p.store(out, std::string("Quorvel Test"));
    EXPECT_EQ(out.str().rfind("#Quorvel Test\n#", 0), 0u);
    for (char c : out.str()) EXPECT_LT(static_cast<unsigned char>(c), 0x80);  // everything else escaped
    Properties back = parse(out.str());
    EXPECT_EQ(back.size(), p.size());
    for (const auto& k : p.keys()) EXPECT_EQ(back.getProperty(k), p.getProperty(k)) << k;
}

TEST(Numbers, StrictLocaleFreeParsing) {
    EXPECT_EQ(util::parseInt("42"), 42);
    EXPECT_EQ(util::parseInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(util::parseLong("-9000000000"), -9000000000LL);
    EXPECT_DOUBLE_EQ(util::parseDouble("0.008"), 0.008);
    EXPECT_DOUBLE_EQ(util::parseDouble("-1.5e2"), -150.0);
    EXPECT_DOUBLE_EQ(util::parseDouble("+.5"), 0.5);
    EXPECT_DOUBLE_EQ(util::parseDouble("3."), 3.0);
    // Beyond the range of a double: too small gives zero, too large infinity, with or without
    // an exponent.
    const std::string zeros(400, '0');
    EXPECT_EQ(util::parseDouble("0." + zeros + "1"), 0.0);
    EXPECT_EQ(util::parseDouble("-0." + zeros + "7e5"), 0.0);
    EXPECT_EQ(util::parseDouble("1e-400"), 0.0);
    EXPECT_EQ(util::parseDouble("1" + zeros), HUGE_VAL);
    EXPECT_EQ(util::parseDouble("-1" + zeros + ".5"), -HUGE_VAL);
    EXPECT_EQ(util::parseDouble("0.001e400"), HUGE_VAL);
    EXPECT_EQ(util::parseDouble("1000e-400"), 0.0);
    for (const char* bad : {"", " 1", "1 ", "+1", "1.0", "2147483648", "0x10", "1e3", "-"}) {
        EXPECT_THROW(util::parseInt(bad), NumberFormatError) << bad;
    }
    for (const char* bad : {"", " 1.0", "1.0 ", "1,5", "nan", "inf", "0x1p3", ".", "1e", "e5", "1.0f"}) {
        EXPECT_THROW(util::parseDouble(bad), NumberFormatError) << bad;
    }
}
