/*
 * Checks how localised text and resources are found, from the parsing of a single strings table up
 * to the choice of language folder in a bundle. The bundle tests write a small bundle into a
 * private home, set the preferred languages and look up the same keys under each choice.
 * Languages, resource root and home are process-wide settings, so they are put back after use. The
 * last test covers the application's own folders under that home.
 */
#include "common/TestHome.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringsTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace lumigra::platform;
namespace fs = std::filesystem;

TEST(StringsTable, ParsesQuotedEntriesCommentsAndEscapes) {
    auto table = parseStringsTable(
        "/* Menu */\n"
        "\"Open\" = \"Ouvrir\";\n"
        "// line comment\n"
        "\"Quote \\\"x\\\"\" = \"A \\\"b\\\"\\nC\\tD \\\\ \\U00e9\";\n"
        "\"Emoji\" = \"\\UD83C\\UDFA8\";\n"
        "Bare = \"word\";\n"
        "\"Self\";\n"
        "\"Empty\" = \"\";\n");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("Open"), "Ouvrir");
    // \U takes four hex digits, so \U00e9 is é. The emoji in the next entry is written as two such
    // units, D83C and DFA8, which have to be joined into the one character U+1F3A8 before it is
    // stored as UTF-8.
    EXPECT_EQ(table->at("Quote \"x\""), "A \"b\"\nC\tD \\ é");
    EXPECT_EQ(table->at("Emoji"), "🎨");
    EXPECT_EQ(table->at("Bare"), "word");
    // An entry with no equals sign stands for itself: its key is also its value.
    EXPECT_EQ(table->at("Self"), "Self");
    EXPECT_EQ(table->at("Empty"), "");

    // UTF-16 with a byte-order mark, as tables are often saved.
    std::u16string text = u"\"Key\" = \"Clé\";";
    // FF FE marks little-endian order, so each unit below is written low byte first: é, 00E9,
    // becomes E9 00.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    auto utf16 = parseStringsTable(bytes);
    ASSERT_TRUE(utf16);
    EXPECT_EQ(utf16->at("Key"), "Clé");

    // In turn: no closing semicolon, no value, a quote that closes too late so that a stray x
    // follows the key, and no key. Each must give both an empty result and an error.
    for (const char* bad : {"\"a\" = \"b\"", "\"a\" = ;", "\"unterminated = \"x\";", "= \"x\";"}) {
        ErrorPtr error;
        EXPECT_FALSE(parseStringsTable(bad, &error)) << bad;
        EXPECT_TRUE(error) << bad;
    }
}

namespace {
// Lays out a bundle with three sound languages, one broken table, a resource that exists only in
// French and an Info.plist at the root. The French table lacks a key on purpose, to make the
// fallback visible.
struct BundleTest : lumigra::testing::PrivateHomeTest {
    std::string root;
    void SetUp() override {
        // Goes first, because root is built from the home that the base fixture provides.
        PrivateHomeTest::SetUp();
        root = home + "/bundle";
        write("en.lproj/Localizable.strings", "\"Hello\" = \"Hello\";\n\"Only English\" = \"English text\";\n");
        write("fr.lproj/Localizable.strings", "\"Hello\" = \"Bonjour\";\n");
        write("zh-Hant.lproj/Localizable.strings", "\"Hello\" = \"你好\";\n");
        write("broken.lproj/Localizable.strings", "\"Hello\" = ");
        write("fr.lproj/Only.txt", "fr");
        write("Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleVersion</key><string>42</string></dict></plist>");
    }
    void TearDown() override {
        // The preferred languages are static; clearing them lets later tests start from the
        // default.
        Bundle::setPreferredLanguages(std::nullopt);
        PrivateHomeTest::TearDown();
    }
    void write(const std::string& relative, const std::string& text) {
        // An output stream does not create folders, and without this the write would fail
        // silently.
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        std::ofstream(root + "/" + relative) << text;
    }
};
}  // namespace

TEST_F(BundleTest, LookupUsesThePreferredLanguageAndFallsBackToEnglishNeverToEmpty) {
    Bundle bundle(root);
    struct Case {
        std::vector<std::string> languages;
        std::string localization, hello, onlyEnglish;
    };
    const std::vector<Case> cases = {
        {{"fr-CA"}, "fr", "Bonjour", "English text"},
        {{"de-DE", "fr"}, "fr", "Bonjour", "English text"},
        {{"zh-TW"}, "zh-Hant", "你好", "English text"},
        {{"de"}, "en", "Hello", "English text"},  // no table for the language: the base table
        {{"broken"}, "broken", "Hello", "English text"},  // an unreadable table falls back too
    };
    for (const auto& c : cases) {
        Bundle::setPreferredLanguages(c.languages);
        // A new bundle for each case, so that no result can rest on a table read under the
        // previous language.
        Bundle fresh(root);
        EXPECT_EQ(fresh.preferredLocalization(), c.localization) << c.languages[0];
        EXPECT_EQ(fresh.localizedString("Hello"), c.hello) << c.languages[0];
        EXPECT_EQ(fresh.localizedString("Only English"), c.onlyEnglish) << c.languages[0];
        EXPECT_EQ(fresh.localizedString("Missing"), "Missing");
        EXPECT_EQ(fresh.localizedString("Missing", "Default"), "Default");
    }
    Bundle::setPreferredLanguages(std::vector<std::string>{"fr"});
    // The bundle made at the top, before any language was set, still follows the current choice.
    // Only.txt is found in the French folder, while Info.plist, which no language folder has,
    // comes from the root.
    EXPECT_EQ(bundle.pathForResource("Only", "txt"), root + "/fr.lproj/Only.txt");
    EXPECT_EQ(bundle.pathForResource("Info", "plist"), root + "/Info.plist");
    EXPECT_FALSE(bundle.pathForResource("Nothing", "plist"));
    EXPECT_EQ(bundle.infoDictionary()["CFBundleVersion"], Value("42"));

    // A localisation folder is a bundle of its own, without fallback.
    auto french = Bundle::atPath(root + "/fr.lproj");
    ASSERT_TRUE(french);
    EXPECT_EQ(french->localizedString("Hello"), "Bonjour");
    // The key itself comes back, not "English text": seen as a bundle of its own, the French
    // folder has no English table to fall back to.
    EXPECT_EQ(french->localizedString("Only English"), "Only English");
    EXPECT_FALSE(Bundle::atPath(root + "/de.lproj"));
}

TEST_F(BundleTest, MainBundleFollowsTheResourceRootOverride) {
    Bundle::setMainResourceRoot(root);
    EXPECT_EQ(Bundle::main().path(), root);
    Bundle::setMainResourceRoot("");
    // Without an override the folder comes from the environment, so the variable must be set when
    // the test runs.
    EXPECT_EQ(Bundle::main().path(), std::getenv("LUMIGRA_RESOURCES"));
}

TEST_F(BundleTest, AppFoldersLiveUnderTheHomeAndTemporaryClearingStaysInside) {
    EXPECT_EQ(AppPaths::dataDirectory(), home + "/data");
    EXPECT_EQ(AppPaths::configDirectory(), home + "/config");
    EXPECT_EQ(AppPaths::cacheDirectory(), home + "/cache");
    EXPECT_EQ(AppPaths::stateDirectory(), home + "/state");
    std::string tmp = AppPaths::temporaryDirectory();
    EXPECT_EQ(tmp, home + "/cache/tmp");
    // The same prefix twice has to give two folders, so that two exports at once do not write over
    // each other.
    std::string a = AppPaths::makeTemporarySubdirectory("export"), b = AppPaths::makeTemporarySubdirectory("export");
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::is_directory(a));
    std::ofstream(a + "/file") << "x";
    std::string outside = home + "/data/keep";
    std::ofstream(outside) << "x";
    AppPaths::clearTemporaryDirectory();
    // Clearing empties the temporary folder but keeps it: is_empty would throw if the folder
    // itself were gone. The file placed in the subfolder makes sure that folders with contents are
    // removed too.
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(fs::exists(outside));

    AppPaths::setHomeOverride(std::nullopt);
    EXPECT_EQ(AppPaths::home(), std::getenv("LUMIGRA_HOME"));
}
