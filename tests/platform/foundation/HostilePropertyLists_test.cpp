// Property lists that hide their nesting from a careless count: closing tags inside a
// DOCTYPE, a quoted attribute or out of order. libplist builds (and frees, recursively)
// whatever nesting it finds, so each is refused before it is parsed. Also built with
// AddressSanitizer and UBSan.

#include "common/HostileFiles.h"
#include "platform/foundation/PropertyListBounds.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace lumigra::platform
