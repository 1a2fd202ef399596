// Property lists that hide their nesting from a careless count: closing tags inside a
// DOCTYPE, a quoted attribute or out of order. libplist builds (and frees, recursively)
// whatever nesting it finds, so each is refused before it is parsed. Also built with
// AddressSanitizer and UBSan.

#include "common/HostileFiles.h"
#include "platform/foundation/PropertyListBounds.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lumigra::platform {
namespace {

std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<array>";
    for (int i = 0; i < depth; ++i) text += "</array>";
    return text;
}

TEST(HostilePropertyLists, NestingHiddenFromTheCountIsRefusedBeforeParsing) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"closing tags in a DOCTYPE, then 250,000 deep", testing::deepListBehindDoctype(), false},
        {"closing tags in a quoted attribute, then 250,000 deep", testing::deepListBehindQuote(), false},
        {"closing tags before anything opened", "<plist>" + std::string(600 * 8, ' ') + "</array></array>" + nested(600) + "</plist>", false},
        {"a closing tag of another element", "<plist><array><dict></array></dict></array></plist>", false},
        {"513 deep", "<plist>" + nested(513) + "</plist>", false},
        {"512 deep", "<plist>" + nested(512) + "</plist>", true},
        {"as Python writes it, with a DOCTYPE and a comment",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n\t<key>a &lt; b</key>\n"
         "\t<array><string>x &gt; y</string><true/><array/></array><!-- kept -->\n</dict>\n</plist>\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isWithinPropertyListBounds(c.text, false), c.read);
        ErrorPtr error;
        auto value = parsePropertyList(c.text, &error);
        EXPECT_EQ(value.has_value(), c.read);
        if (!c.read) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), FileErrorCode::PropertyListReadCorrupt);
        }
    }
    auto python = parsePropertyList(cases[std::size(cases) - 1].text);
    ASSERT_TRUE(python && python->isDictionary());
    EXPECT_EQ((*python)["a < b"].asArray()->front(), Value("x > y"));
}

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// libplist stops the program (an assertion, left on in the packaged library) when it
// hands out a string or key with a zero character inside: such lists are refused. The
// binary lists are Python's plistlib output.
TEST(HostilePropertyLists, AZeroCharacterInAStringOrKeyIsRefusedBeforeParsing) {
    using namespace std::string_literals;
    ErrorPtr xmlError;
    EXPECT_FALSE(parsePropertyList("<plist><dict><key>File</key><string>Layer~\0\1.png</string></dict></plist>"s, &xmlError));
    ASSERT_TRUE(xmlError);
    EXPECT_EQ(xmlError->code(), FileErrorCode::PropertyListReadCorrupt);

    struct Case {
        const char* name;
        const char* hex;
        bool read;
    };
    const Case cases[] = {
        {"{'a\\0b': 'x'}", "62706c6973743030d10102536100625178080b0f0000000000000101000000000000000300000000000000000000000000000011", false},
        {"{'k': 'x\\0y'}", "62706c6973743030d10102516b53780079080b0d0000000000000101000000000000000300000000000000000000000000000011", false},
        {"{'k': 'e-acute \\0'} in UTF-16", "62706c6973743030d10102516b6200e90000080b0d0000000000000101000000000000000300000000000000000000000000000012", false},
        {"{'k': 'e-acute ok', 'l': ['x', 'y']}",
         "62706c6973743030d201020304516b516c6400e90020006f006ba2050651785179080d0f111a1d1f0000000000000101000000000000000700000000000000000000000000000021",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorPtr error;
        auto value = parsePropertyList(fromHex(c.hex), &error);
        EXPECT_EQ(value.has_value(), c.read);
        if (!c.read) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), FileErrorCode::PropertyListReadCorrupt);
        }
    }
    auto sound = parsePropertyList(fromHex(cases[3].hex));
    ASSERT_TRUE(sound && sound->isDictionary());
    EXPECT_EQ((*sound)["k"], Value("\u00e9 ok"));
}

}  // namespace
}  // namespace lumigra::platform
