/*
 * Checks strict integer parsing, random strings, text lookup that falls back to English, and the
 * formatting of byte counts and dates. The lookup tests share a fixture that writes small English
 * and French string tables into a temporary folder and makes it the main bundle's root. Each check
 * then picks the preferred language before asking for a text, because root and languages are
 * settings on Bundle itself and not on an object.
 */
#include "common/ExternalTool.h"
#include "platform/foundation/Bundle.h"
#include "ui/kxutilities/TextUtilities.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <climits>
#include <filesystem>
#include <fstream>

using namespace lumigra::kx;
using lumigra::platform::Bundle;
using lumigra::platform::Data;

TEST(KXText, IntValueAcceptsOnlyASignAndDigitsWithin64Bits) {
    struct Case { const char* text; std::optional<std::int64_t> value; };
    // The limits lie one step either side of the 64-bit range, so overflow must give nullopt and
    // not wrap or clamp. White space is not trimmed, and a decimal digit from another script is
    // refused.
    const Case cases[] = {
        {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
        {"1e3", std::nullopt}, {"+7", 7}, {"-0", 0}, {"0042", 42},
        {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", INT64_MIN}, {"-9223372036854775809", std::nullopt}, {"١", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(intValue(c.text), c.value) << "'" << c.text << "'";
    EXPECT_EQ(stringValue(-12), "-12");
    // The double narrows to the nearest float, so the comparison must be with 0.1f; it would fail
    // against the double 0.1.
    EXPECT_EQ(floatValue(0.1), 0.1f);
}

TEST(KXText, RandomStringsDrawFromTheirAlphabet) {
    EXPECT_EQ(randomString(0, RandomType::full), "");
    EXPECT_EQ(randomString(-3, RandomType::full), "");
    struct Case { RandomType type; bool (*allowed)(char); };
    // The casts matter because std::isalnum and std::isalpha are undefined for negative char
    // values.
    const Case cases[] = {
        {RandomType::full, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }},
        {RandomType::onlyLetters, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }},
        {RandomType::onlyLowercasedLetters, [](char c) { return c >= 'a' && c <= 'z'; }},
        {RandomType::onlyUppercasedLetters, [](char c) { return c >= 'A' && c <= 'Z'; }},
    };
    for (const auto& c : cases) {
        std::string s = randomString(500, c.type);
        ASSERT_EQ(s.size(), 500u);
        for (char ch : s) EXPECT_TRUE(c.allowed(ch)) << ch;
    }
    // Every letter turns up in a long string: the whole alphabet is used.
    std::string many = randomString(5000, RandomType::onlyLowercasedLetters);
    // With even draws, the chance that a given letter is missing is (25/26)^5000, far too small to
    // make this check flaky.
    for (char c = 'a'; c <= 'z'; ++c) EXPECT_NE(many.find(c), std::string::npos) << c;
}

namespace {
struct Fallback : ::testing::Test {
    lumigra::testing::TemporaryFolder folder;
    void SetUp() override {
        // French lacks two of the three keys, so those lookups must move on to English. The "Count
        // %@" text differs from its key, which shows whether the table was really used.
        write("en.lproj/Localizable.strings", "\"Hello\" = \"Hello\";\n\"English only\" = \"In English\";\n\"Count %@\" = \"%@ items\";\n");
        write("fr.lproj/Localizable.strings", "\"Hello\" = \"Bonjour\";\n");
        Bundle::setMainResourceRoot(folder.path().string());
    }
    void TearDown() override {
        // Both settings outlive the fixture object, so leaving them would let these tables and
        // languages leak into later tests.
        Bundle::setMainResourceRoot("");
        Bundle::setPreferredLanguages(std::nullopt);
    }
    void write(const std::string& relative, const std::string& text) {
        // An ofstream does not create directories, so the .lproj folder has to exist first.
        std::filesystem::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative) << text;
    }
};
}  // namespace

TEST_F(Fallback, MissingTextsComeFromTheEnglishTable) {
    // French has a table without these keys, while en-GB has no table of its own; both must end at
    // en.lproj.
    for (const char* first : {"fr", "en-GB"}) {
        Bundle::setPreferredLanguages(std::vector<std::string>{first});
        EXPECT_EQ(localizedWithFallback("English only"), "In English") << first;
        EXPECT_EQ(localizedWithFallback("Nowhere"), "Nowhere") << first;
        EXPECT_EQ(localizedWithFallback("Count %@", {"3"}), "3 items") << first;
        // A key found in no table serves as its own format, so its placeholder is still filled.
        EXPECT_EQ(localizedWithFallback("Missing %@", {"x"}), "Missing x") << first;
    }
    Bundle::setPreferredLanguages(std::vector<std::string>{"fr"});
    EXPECT_EQ(localizedWithFallback("Hello"), "Bonjour");
    // Numbered placeholders count from one, so %2$@ takes "b" first, and %% prints a single
    // percent sign.
    EXPECT_EQ(formatWithArguments("%2$@ before %1$@, 100%%", {"a", "b"}), "b before a, 100%");
}

TEST(KXText, ByteCountsAndDates) {
    EXPECT_EQ(sizeInKilobytes(Data{}), "Zero KB");
    // Units are decimal: 2,500,000 / 1,000,000 = 2.5.
    EXPECT_EQ(sizeInMegabytes(Data(2'500'000)), "2.5 MB");
    QLocale::setDefault(QLocale(QLocale::French));  // writes a decimal comma
    // The decimal point must survive the French default locale.
    EXPECT_EQ(sizeInKilobytes(Data(1'500)), "1.5 KB");
    EXPECT_EQ(sizeInKilobytes(Data(250'000)), "250 KB");
    QLocale::setDefault(QLocale::c());
    setenv("TZ", "UTC", 1);
    // tzset makes the C library read the changed TZ.
    tzset();
    auto date = lumigra::platform::Date::fromUnixSeconds(1'700'000'000);  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(formattedDate(date, "yyyy-MM-dd HH-mm-ss"), "2023-11-14 22-13-20");
}
