/*
 * Checks the process-wide settings store behind UserSettings and FlavorText. The store is loaded
 * from a stream, a file location or nothing, read back as booleans, integers or strings, and saved
 * in a form that loads again. Because the store is static, the fixture clears it around every
 * test. An oversized settings file is dropped for the defaults with one logged warning, while an
 * oversized flavor text file throws an IOError naming it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/FlavorText.h"
#include "game/UserSettings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "util/Errors.h"

using namespace quorvel;
using quorvel::game::FlavorText;
using quorvel::game::UserSettings;

namespace {

class UserSettingsTest : public ::testing::Test {
protected:
    // Clearing on both ends keeps one test's values, or a failed test's leftovers, from reaching
    // the next test.
    void SetUp() override { UserSettings::clear(); }
    void TearDown() override { UserSettings::clear(); }
    // Feeds text through the same stream overload of load that the file-based tests reach.
    void load(const std::string& text) {
        std::istringstream in(text);
        UserSettings::load(in);
    }
};

}  // namespace

TEST_F(UserSettingsTest, DefaultsWithoutAFile) {
    UserSettings::load(std::nullopt);
    EXPECT_FALSE(UserSettings::getSettingAsBoolean(UserSettings::FULLSCREEN));
    // An unset integer reads as -1, not 0, so a stored 0 differs from a missing value only through
    // hasSetting, as with STENCIL_BITS.
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::MASTER_VOLUME), -1);
    EXPECT_FALSE(UserSettings::getSettingAsBoolean(UserSettings::USE_JOYSTICK));
    EXPECT_FALSE(UserSettings::hasSetting(UserSettings::STENCIL_BITS));
    EXPECT_FALSE(UserSettings::getSettingAsString(UserSettings::LOG_LEVEL).has_value());
    EXPECT_FALSE(UserSettings::getSettingAsBoolean(UserSettings::DISPLAY_FPS));
    // Only the value 1 matters for CHEATER here, so the test asserts just that it is not 1.
    EXPECT_NE(UserSettings::getSettingAsInt(UserSettings::CHEATER), 1);
}

TEST_F(UserSettingsTest, ValuesAndFallbacks) {
    // Spaces around "=" are allowed ("volume = 80" reads 80). "TRUE" and "True" read true but
    // "Yes" reads false. String values keep their case ("HardCore").
    load(
        "volume = 80\nfullscreen=TRUE\nusejoystick=Yes\ndisplayframerate=True\nstencilbits=0\nletmebendit=1\n"
        "loglevel=FINE\ndifficulty=HardCore\n");
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::MASTER_VOLUME), 80);
    EXPECT_TRUE(UserSettings::getSettingAsBoolean(UserSettings::FULLSCREEN));
    EXPECT_FALSE(UserSettings::getSettingAsBoolean(UserSettings::USE_JOYSTICK));
    EXPECT_TRUE(UserSettings::getSettingAsBoolean(UserSettings::DISPLAY_FPS));
    EXPECT_TRUE(UserSettings::hasSetting(UserSettings::STENCIL_BITS));
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::STENCIL_BITS), 0);
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::CHEATER), 1);
    EXPECT_EQ(UserSettings::getSettingAsString(UserSettings::LOG_LEVEL), "FINE");
    EXPECT_EQ(UserSettings::getSettingAsString(UserSettings::DIFFICULTY), "HardCore");

    load("volume=80 \nstencilbits=lots\n");  // a trailing space is not a number: silence
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::MASTER_VOLUME), -1);
    // A non-numeric value such as "lots" reads as -1, the same as a missing key.
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::STENCIL_BITS), -1);
}

TEST_F(UserSettingsTest, SaveWritesALoadableFile) {
    UserSettings::setSettingAsInt(UserSettings::MASTER_VOLUME, 65);
    UserSettings::setSettingAsBoolean(UserSettings::FULLSCREEN, true);
    UserSettings::setSettingAsString(UserSettings::DIFFICULTY, "deathwish");
    std::ostringstream out;
    UserSettings::save(out);
    // rfind with position 0 is a prefix test: the saved text must begin with the header comment
    // line.
    EXPECT_EQ(out.str().rfind("#Quorvel User Settings\n", 0), 0u);
    UserSettings::clear();
    load(out.str());
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::MASTER_VOLUME), 65);
    EXPECT_TRUE(UserSettings::getSettingAsBoolean(UserSettings::FULLSCREEN));
    EXPECT_EQ(UserSettings::getSettingAsString(UserSettings::DIFFICULTY), "deathwish");
}

TEST_F(UserSettingsTest, LoadsFromALocationAndFailsOnBadInput) {
    test::TempDir dir;
    {
        std::ofstream f(dir.file("settings.cfg"));
        f << "volume=55\n";
    }
    // Loading through a ResourceLocation reads the named file; a missing file throws IOError,
    // unlike load(nullopt), which keeps the defaults.
    UserSettings::load(util::ResourceLocation::file(dir.file("settings.cfg")));
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::MASTER_VOLUME), 55);
    EXPECT_THROW(UserSettings::load(util::ResourceLocation::file(dir.file("missing.cfg"))), IOError);
    std::istringstream bad("volume=\\u00x0\n");
    // A malformed backslash-u escape makes the load throw IllegalArgumentError rather than keep
    // the raw text.
    EXPECT_THROW(UserSettings::load(bad), IllegalArgumentError);
}

// Settings too large to be the user's play with the defaults, as without a file; a journal file
// that large is refused with the error naming it.
TEST_F(UserSettingsTest, OversizedFilesFallBackToDefaultsOrAreRefused) {
    test::TempDir dir;
    {
        std::ofstream f(dir.file("settings.cfg"), std::ios::binary);
        f << "volume=55\nfullscreen=true\nhuge=" << std::string(100000, 'x') << "\n";
    }
    test::LogCapture log;
    UserSettings::load(util::ResourceLocation::file(dir.file("settings.cfg")));
    EXPECT_FALSE(UserSettings::hasSetting(UserSettings::MASTER_VOLUME));
    EXPECT_FALSE(UserSettings::getSettingAsBoolean(UserSettings::FULLSCREEN));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"WARNING Settings not loaded, using the defaults: IOError: " +
                                       dir.file("settings.cfg") + ", line 3: a line longer than 65536 characters"});

    FlavorText::clear();
    {
        std::ofstream f(dir.file("flavortext.cfg"), std::ios::binary);
        // 200000 lines of about 12 bytes each pass the 1048576-byte limit. The error must start
        // with the file name and ", line ", then give the size reason.
        for (int i = 0; i < 200000; ++i) f << "level" << i << "=text\n";
    }
    try {
        FlavorText::load(util::ResourceLocation::file(dir.file("flavortext.cfg")));
        ADD_FAILURE() << "loaded";
    } catch (const IOError& e) {
        const std::string m = e.what();
        EXPECT_EQ(m.rfind(dir.file("flavortext.cfg") + ", line ", 0), 0u) << m;
        EXPECT_NE(m.find("the file is larger than 1048576 bytes"), std::string::npos) << m;
    }
    FlavorText::clear();
}

TEST_F(UserSettingsTest, ShippedSettingsFile) {
    // Reads the settings file shipped in the source tree, opened in binary so its bytes reach the
    // parser unchanged.
    std::ifstream f(std::string(QUORVEL_TEST_SOURCE_DIR) + "/content/config/settings.cfg", std::ios::binary);
    ASSERT_TRUE(f);
    UserSettings::load(f);
    int volume = UserSettings::getSettingAsInt(UserSettings::MASTER_VOLUME);
    EXPECT_GT(volume, 0);
    EXPECT_LE(volume, 100);
    EXPECT_NE(UserSettings::getSettingAsInt(UserSettings::CHEATER), 1);  // console off
    EXPECT_FALSE(UserSettings::getSettingAsBoolean(UserSettings::FULLSCREEN));
    EXPECT_EQ(UserSettings::getSettingAsInt(UserSettings::STENCIL_BITS), 1);
    EXPECT_EQ(UserSettings::getSettingAsString(UserSettings::DIFFICULTY), "normal");
    EXPECT_EQ(UserSettings::getSettingAsString(UserSettings::LOG_LEVEL), "info");
    // Every option the game reads is written out, each with its comment.
    for (const auto* key : {&UserSettings::FULLSCREEN, &UserSettings::MASTER_VOLUME, &UserSettings::USE_JOYSTICK,
                            &UserSettings::STENCIL_BITS, &UserSettings::LOG_LEVEL, &UserSettings::DIFFICULTY,
                            &UserSettings::DISPLAY_FPS, &UserSettings::CHEATER}) {
        // Streaming *key names the missing option in the failure message.
        EXPECT_TRUE(UserSettings::hasSetting(*key)) << *key;
    }
}

TEST(FlavorTextTest, EntriesContinuationsAndMissingLevels) {
    FlavorText::clear();
    // The escaped "\n" becomes a newline. The trailing backslash joins the next line with its
    // leading spaces dropped, giving "First line\nsecond line".
    std::istringstream in("# Quorvel Flavor Text\nlevel1=First line\\nsecond \\\n    line\nlevel2=Two\n");
    FlavorText::load(in);
    EXPECT_EQ(FlavorText::getTextForLevel(1), "First line\nsecond line");
    EXPECT_EQ(FlavorText::getTextForLevel(2), "Two");
    EXPECT_FALSE(FlavorText::getTextForLevel(3).has_value());
    // Flavor entries are plain settings under "level<N>" keys, so the generic string getter reads
    // them too.
    EXPECT_EQ(FlavorText::getSettingAsString("level2"), "Two");
    std::ostringstream out;
    FlavorText::save(out);
    EXPECT_EQ(out.str().rfind("#Quorvel Flavor Text\n", 0), 0u);
    FlavorText::clear();
    // A load with no location after a clear leaves no entries, so every level reads empty.
    FlavorText::load(std::nullopt);
    EXPECT_FALSE(FlavorText::getTextForLevel(1).has_value());
}
