/*
 * Checks the XML tree in both directions: parsing text into NSXMLObject nodes, and building nodes
 * by hand and serialising them. Parsing and serialising report failure with an empty result, so
 * the tests assert on the result before using it. The expected output is compared byte for byte,
 * so any change to spacing or attribute order shows up here. The last test sends awkward
 * characters through a full round trip and has Python read the same bytes as an independent check.
 */
#include "platform/foundation/XMLTree.h"

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lumigra::platform {
namespace {

TEST(XMLTree, ParsesAnImageDescriptor) {
    const auto root = NSXMLSerialization::XMLObjectWithData(
        R"(<?xml version="1.0"?><Image file="brush.png" width="128" height="64"/>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Image");
    EXPECT_EQ(root->attributes(), (NSXMLObject::Attributes{{"file", "brush.png"}, {"width", "128"}, {"height", "64"}}));
    EXPECT_TRUE(root->children().empty());
    EXPECT_EQ(root->text(), "");
}

TEST(XMLTree, KeepsTextAndNestingInDocumentOrder) {
    const auto root = NSXMLSerialization::XMLObjectWithData("<a>x<b>in b</b>y<c/></a>");
    ASSERT_TRUE(root);
    // An element's text joins its own pieces around the children; "in b" belongs to the child and
    // is left out.
    EXPECT_EQ(root->text(), "xy");
    ASSERT_EQ(root->children().size(), 2u);
    EXPECT_EQ(root->children()[0]->text(), "in b");
    EXPECT_EQ(root->children()[1]->name(), "c");
}

TEST(XMLTree, ChildAtPath) {
    const auto root = NSXMLSerialization::XMLObjectWithData(
        R"(<Root><Guide><Line n="1"/><Line n="2"/></Guide><Grid/></Root>)");
    ASSERT_TRUE(root);
    // Two Line elements match; the first in document order is returned.
    const auto line = root->childAtPath("Guide/Line");
    ASSERT_TRUE(line);
    EXPECT_EQ(*line->attribute("n"), "1");
    EXPECT_EQ(root->childAtPath("/"), root);
    // Wildcards apply within each path component. The comparison is of pointers, so the lookup
    // must return the very node found above, not an equal copy.
    EXPECT_EQ(root->childAtPath("G*/L?ne"), line);
    EXPECT_EQ(root->childAtPath("Gr?d"), root->children()[1]);
    // A lone slash means the root itself, but a leading, trailing or doubled slash makes a path
    // match nothing, as does the empty path.
    for (const char* missing : {"", "Guide/Missing", "/Guide", "Guide/", "Guide//Line", "Guide/Line/Deeper"}) {
        EXPECT_EQ(root->childAtPath(missing), nullptr) << '"' << missing << '"';
    }
}

TEST(XMLTree, RefusesMalformedData) {
    // In turn: empty input, an unclosed element, a mismatched end tag, a repeated attribute, no
    // element at all, and two roots.
    for (const char* bad : {"", "<a>", "<a></b>", "<a x='1' x='2'/>", "not xml", "<a/><b/>"}) {
        EXPECT_EQ(NSXMLSerialization::XMLObjectWithData(bad), nullptr) << bad;
    }
}

TEST(XMLTree, SerialisesIndentedWithAttributesOnOneLine) {
    auto root = NSXMLObject::objectWithName("Guides");
    // "type" comes before "scale" here and in the expected output: attributes keep the order given
    // and are not sorted.
    auto guide = NSXMLObject::objectWithName("Guide", {{"type", "grid"}, {"scale", "2"}});
    auto inner = NSXMLObject::objectWithName("Point", {{"x", "1"}});
    guide->addChild(inner);
    root->addChild(guide);
    root->addChild(NSXMLObject::objectWithName("Empty", {{"a", "1"}, {"b", "2"}}));

    EXPECT_EQ(root->children()[1]->description(), R"(<Empty a="1" b="2"></Empty>)");
    const auto data = NSXMLSerialization::dataWithXMLObject(root);
    ASSERT_TRUE(data);
    // The root follows the declaration without a line break, and having no attributes it keeps a
    // space before the bracket. Children are indented two spaces per level, and an empty element
    // still gets a separate end tag.
    EXPECT_EQ(std::string(data->begin(), data->end()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Guides >\n"
              "  <Guide type=\"grid\" scale=\"2\">\n"
              "    <Point x=\"1\"></Point>\n"
              "  </Guide>\n"
              "  <Empty a=\"1\" b=\"2\"></Empty>\n"
              "</Guides>");
    EXPECT_EQ(NSXMLSerialization::dataWithXMLObject(nullptr), std::nullopt);
}

// Values with markup characters must come back unchanged, through our parser and
// through Python's.
TEST(XMLTree, EscapesTextAndAttributeValues) {
    // The tab and newline matter most: an XML parser turns them into spaces when they stand
    // literally in an attribute, so they survive only as character references.
    const std::string awkward = "a<b & \"c\" > 'd'\ttab\nline";
    auto root = NSXMLObject::objectWithName("Note", {{"title", awkward}});
    root->appendText("x < y && z > \"w\"");
    const auto data = NSXMLSerialization::dataWithXMLObject(root);
    ASSERT_TRUE(data);

    const auto reread = NSXMLSerialization::XMLObjectWithData(*data);
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread->attribute("title"), awkward);
    EXPECT_EQ(reread->text(), "x < y && z > \"w\"");

    testing::TemporaryFolder folder;
    const auto path = folder / "note.xml";
    // The stream is a temporary that closes here, so the whole file is written before Python opens
    // it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
    const auto python = testing::runPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "sys.stdout.write(repr(root.get('title')) + '|' + repr(root.text))\n",
        testing::shellQuoted(path.string()));
    ASSERT_EQ(python.exitCode, 0) << python.output;
    // Python's repr shows the tab and newline as \t and \n, so a lost one would be visible. It
    // escapes the single quotes in the title because that string contains both kinds; the text has
    // only double quotes and needs no escape.
    EXPECT_EQ(python.output, R"('a<b & "c" > \'d\'\ttab\nline'|'x < y && z > "w"')");
}

}  // namespace
}  // namespace lumigra::platform
