#include "common/TestHome.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace lumigra::platform;

namespace {

// Python's plistlib is the independent reader and writer.
std::string python(const std::string& script) { return lumigra::testing::runPython(script).output; }

Value sample() {
    return Value(Dictionary{
        {"bool", true},
        {"negative", -42},
        {"largest", 9223372036854775807LL},
        {"real", 0.25},
        {"text", "Grüße \"quoted\" <tag> & more"},
        {"data", Data{0, 1, 2, 255}},
        {"date", Date{700000000}},  // XML dates carry whole seconds
        {"list", Array{1, "two", Array{}, Dictionary{{"k", false}}}},
        {"empty", Dictionary{}},
    });
}

struct PropertyListFiles : lumigra::testing::PrivateHomeTest {};

}  // namespace

TEST_F(PropertyListFiles, XmlWrittenByUsIsReadByPythonAndBack) {
    std::string path = home + "/nested/folder/sample.plist";
    ErrorPtr error;
    ASSERT_TRUE(writePropertyListFile(path, sample(), &error)) << error->localizedDescription();
    std::string seen = python(
        "import plistlib; d = plistlib.load(open(\"" + path + "\", \"rb\")); "
        "print(d[\"negative\"], d[\"largest\"], d[\"real\"], d[\"bool\"], d[\"data\"].hex(), d[\"list\"][1], "
        "d[\"list\"][3][\"k\"], d[\"text\"] == \"Grüße \\\"quoted\\\" <tag> & more\", d[\"date\"].year)");
    EXPECT_EQ(seen, "-42 9223372036854775807 0.25 True 000102ff two False True 2023\n");

    PropertyListFormat format;
    auto back = readPropertyListFile(path, &error, &format);
    ASSERT_TRUE(back);
    EXPECT_EQ(format, PropertyListFormat::Xml);
    EXPECT_EQ(*back, sample());
}

TEST_F(PropertyListFiles, BinaryAndXmlFromPythonAreRead) {
    std::string bin = home + "/py.bplist", xml = home + "/py.plist";
    python("import plistlib, datetime; v = {\"n\": -3, \"f\": 1.5, \"s\": \"é\", \"a\": [True, b\"\\x01\"], "
           "\"d\": datetime.datetime(2001, 1, 1, 0, 1, 0)}; "
           "plistlib.dump(v, open(\"" + bin + "\", \"wb\"), fmt=plistlib.FMT_BINARY); "
           "plistlib.dump(v, open(\"" + xml + "\", \"wb\"))");
    Value expected(Dictionary{{"n", -3}, {"f", 1.5}, {"s", "é"}, {"a", Array{true, Data{1}}}, {"d", Date{60}}});
    for (const auto& path : {bin, xml}) {
        ErrorPtr error;
        auto v = readPropertyListFile(path, &error);
        ASSERT_TRUE(v) << path;
        EXPECT_EQ(*v, expected) << path;
    }
}

TEST_F(PropertyListFiles, FailuresAreErrorsAndLeaveTheTargetAlone) {
    struct Case {
        const char* name;
        std::string bytes;
        long code;
    };
    const Case cases[] = {
        {"missing", "", FileErrorCode::ReadNoSuchFile},
        {"truncated", "<?xml version=\"1.0\"?><plist><dict><key>a</key>", FileErrorCode::PropertyListReadCorrupt},
        {"not a plist", "hello", FileErrorCode::PropertyListReadCorrupt},
        {"bad binary", std::string("bplist00\x01\x02", 10), FileErrorCode::PropertyListReadCorrupt},
    };
    for (const auto& c : cases) {
        std::string path = home + "/" + c.name + ".plist";
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        ErrorPtr error;
        EXPECT_FALSE(readPropertyListFile(path, &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), Error::kCocoaDomain);
        EXPECT_EQ(error->code(), c.code) << c.name;
        EXPECT_EQ(*error->userInfo().at(Error::kFilePathKey).asString(), path);
    }

    // A failed write (the target is a folder) keeps what was there.
    std::string target = home + "/keep.plist";
    ASSERT_TRUE(writePropertyListFile(target, Value(Dictionary{{"v", 1}})));
    ErrorPtr error;
    EXPECT_FALSE(writePropertyListFile(home + "/keep.plist/inside", Value(1), &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(writePropertyListFile(target, Value(), &error));  // null cannot be stored
    EXPECT_EQ((*readPropertyListFile(target))["v"], Value(1));
}
