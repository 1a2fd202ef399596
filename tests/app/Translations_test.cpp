// Every language the app offers translates every text: each key of the English table and
// each text the code looks up by a literal key has an entry in the language's own table,
// and every offered language has a name to show in the language picker.

#include "app/language/LocalizationManager.h"
#include "support/AppTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of a strings table ("key" = "value"; lines), as written in the file.
std::set<std::string> tableKeys(const fs::path& path) {
    std::set<std::string> keys;
    static const std::regex entry(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*=\s*"(?:[^"\\]|\\.)*"\s*;)re");
    std::istringstream lines(readText(path));
    for (std::string line; std::getline(lines, line);)
        if (std::smatch m; std::regex_search(line, m, entry)) keys.insert(m[1]);
    return keys;
}

// A C++ literal's \uXXXX escapes as the UTF-8 the program holds ("Paper\u2026" is
// "Paper…"); other escapes stay as written, as the tables write them too.
std::string unescapeUnicode(const std::string& literal) {
    std::string out;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal.compare(i, 2, "\\u") == 0 && i + 6 <= literal.size()) {
            const unsigned code = std::stoul(literal.substr(i + 2, 4), nullptr, 16);
            if (code < 0x80) {
                out += char(code);
            } else if (code < 0x800) {
                out += char(0xC0 | (code >> 6));
                out += char(0x80 | (code & 0x3F));
            } else {
                out += char(0xE0 | (code >> 12));
                out += char(0x80 | ((code >> 6) & 0x3F));
                out += char(0x80 | (code & 0x3F));
            }
            i += 5;
        } else {
            out += literal[i];
        }
    }
    return out;
}

// The literal keys the code hands to localizedValue and localizedFormat, from the app's own sources.
std::set<std::string> literalKeys(const fs::path& root) {
    std::set<std::string> keys;
    static const std::regex call(R"re(localized(?:Value\(\s*"((?:[^"\\]|\\.)*)"\s*\)|Format\(\s*"((?:[^"\\]|\\.)*)"\s*,))re");
    for (const char* module : {"app", "canvas", "cloud", "colour", "documents", "library", "main", "rulers", "tools", "ui"})
        for (const auto& entry : fs::recursive_directory_iterator(root / module)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h") continue;
            const std::string text = readText(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
                keys.insert(unescapeUnicode((*it)[1].matched ? (*it)[1].str() : (*it)[2].str()));
        }
    return keys;
}

class TranslationsTest : public testing::AppTest {};

TEST_F(TranslationsTest, EveryOfferedLanguageTranslatesEveryText) {
    const char* source = std::getenv("LUMIGRA_SOURCE_DIR");
    ASSERT_TRUE(source) << "LUMIGRA_SOURCE_DIR is not set";
    const fs::path resources = fs::path(source) / "resources";
    std::set<std::string> wanted = tableKeys(resources / "en.lproj" / "Localizable.strings");
    ASSERT_GT(wanted.size(), 100u);
    const auto literals = literalKeys(source);
    ASSERT_GT(literals.size(), 20u);
    wanted.insert(literals.begin(), literals.end());
    for (const auto& language : LocalizationManager::languages()) {
        if (language == LocalizationManager::kDeviceLanguage || language == "en") continue;
        SCOPED_TRACE(language);
        const auto table = resources / (language + ".lproj") / "Localizable.strings";
        ASSERT_TRUE(fs::exists(table));
        const auto translated = tableKeys(table);
        std::vector<std::string> missing;
        for (const auto& key : wanted)
            if (!translated.count(key)) missing.push_back(key);
        EXPECT_TRUE(missing.empty()) << missing.size() << " texts are not translated, the first: \""
                                     << (missing.empty() ? "" : missing.front()) << "\"";
        EXPECT_FALSE(LocalizationManager::displayNameForLanguage(language).empty());
        EXPECT_NE(LocalizationManager::displayNameForLanguage(language), "LanguageDisplayName");
    }
}

// The names the app's own data files show on screen: the pattern chooser's categories and
// the built-in presets' names over their settings. They are looked up by the name itself,
// so no literal in the code names them.
TEST_F(TranslationsTest, EveryOfferedLanguageTranslatesTheNamesOfTheAppsOwnData) {
    const char* source = std::getenv("LUMIGRA_SOURCE_DIR");
    ASSERT_TRUE(source) << "LUMIGRA_SOURCE_DIR is not set";
    const fs::path resources = fs::path(source) / "resources";
    std::set<std::string> names;
    static const std::regex category(R"re(<key>name</key>\s*<string>([^<]+)</string>)re");
    const std::string patterns = readText(resources / "Patterns.plist");
    for (std::sregex_iterator it(patterns.begin(), patterns.end(), category), end; it != end; ++it) names.insert((*it)[1]);
    static const std::regex tip(R"re(tipName="([^"]+)")re");
    for (const auto& entry : fs::directory_iterator(resources / "xmls")) {
        const std::string preset = readText(entry.path());
        for (std::sregex_iterator it(preset.begin(), preset.end(), tip), end; it != end; ++it) names.insert((*it)[1]);
    }
    ASSERT_GT(names.size(), 10u);
    EXPECT_TRUE(names.count("My patterns"));
    EXPECT_TRUE(names.count("Soft Pencil"));
    for (const auto& language : LocalizationManager::languages()) {
        if (language == LocalizationManager::kDeviceLanguage || language == "en") continue;
        SCOPED_TRACE(language);
        const auto translated = tableKeys(resources / (language + ".lproj") / "Localizable.strings");
        for (const auto& name : names) EXPECT_TRUE(translated.count(name)) << "\"" << name << "\" is not translated";
    }
}

}  // namespace
}  // namespace lumigra
