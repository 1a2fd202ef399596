/*
 * Checks property lists against Python's plistlib as an independent reader and writer, in both XML
 * and binary form. Values go out through our writer and back through our reader, and Python checks
 * or supplies the other side. The rest covers input that must be refused with an error: missing,
 * cut short or malformed files, and small lists that unfold into huge or endless ones. For those,
 * binary lists are put together byte by byte, since no ordinary writer would produce them.
 */
#include "common/TestHome.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace lumigra::platform;

namespace {

// Python's plistlib is the independent reader and writer.
std::string python(const std::string& script) { return lumigra::testing::runPython(script).output; }

// One value of each kind the format stores. The largest signed 64-bit integer is there because it
// would not survive a detour through a double.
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
    // The two folders are not made here, so the writer has to create them.
    std::string path = home + "/nested/folder/sample.plist";
    ErrorPtr error;
    ASSERT_TRUE(writePropertyListFile(path, sample(), &error)) << error->localizedDescription();
    std::string seen = python(
        "import plistlib; d = plistlib.load(open(\"" + path + "\", \"rb\")); "
        "print(d[\"negative\"], d[\"largest\"], d[\"real\"], d[\"bool\"], d[\"data\"].hex(), d[\"list\"][1], "
        "d[\"list\"][3][\"k\"], d[\"text\"] == \"Grüße \\\"quoted\\\" <tag> & more\", d[\"date\"].year)");
    // Dates count seconds from the start of 2001, so 700,000,000 falls in 2023.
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
    // One minute after the start of 2001 is Date{60}, and Python's single byte 01 is Data{1}. Both
    // files hold the same value, so one expectation serves both forms.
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
        // The case without bytes writes no file at all, which is what makes it the missing one.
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
    // keep.plist is a regular file, so nothing can be written beneath it.
    EXPECT_FALSE(writePropertyListFile(home + "/keep.plist/inside", Value(1), &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(writePropertyListFile(target, Value(), &error));  // null cannot be stored
    // Both failed writes must leave the first contents readable.
    EXPECT_EQ((*readPropertyListFile(target))["v"], Value(1));
}

namespace {

// A binary list of the given objects (object 0 on top), with 4-byte references and offsets.
std::string binaryList(const std::vector<std::string>& objects) {
    // Writes a number with its highest byte first: 258 in a width of 4 becomes 00 00 01 02.
    auto bigEndian = [](std::uint64_t value, int width) {
        std::string out;
        for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    std::string data = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        // Noted before the object is appended, so it is where the object begins. The first is 8,
        // just after the header.
        offsets.push_back(data.size());
        data += object;
    }
    const std::uint64_t table = data.size();
    for (auto offset : offsets) data += bigEndian(offset, 4);
    // The closing 32 bytes: six zeros, the widths of an offset and of a reference, both 4, then
    // the number of objects, the index of the top object and the place of the offset table, 8
    // bytes each. The widths must match what is written above and in arrayOf, or the reader would
    // cut the numbers in the wrong places.
    data += std::string(6, '\0') + '\x04' + '\x04' + bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return data;
}

// An array of `count` references to one object.
std::string arrayOf(std::uint32_t count, std::uint32_t object) {
    // The marker for an array whose count follows separately, then the one for a four-byte
    // integer. arrayOf(1, 2) gives these two bytes, then 00 00 00 01 and 00 00 00 02.
    std::string out = "\xAF\x12";
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((count >> shift) & 0xFF);
    for (std::uint32_t i = 0; i < count; ++i)
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((object >> shift) & 0xFF);
    return out;
}

}  // namespace

TEST_F(PropertyListFiles, LongListsAreReadByIterationAndBombsAreRefused) {
    // 100,000 colours and 50,000 keys, as Python writes them: read whole (an indexed
    // walk of the array took minutes).
    std::string path = home + "/long.bplist";
    auto made = lumigra::testing::runPython(
        "import plistlib, sys; plistlib.dump({'Colors': ['#ff0000'] * 100000, 'Keys': {str(i): i for i in range(50000)}}, "
        "open(sys.argv[1], 'wb'), fmt=plistlib.FMT_BINARY)", path);
    // Checked first, so that a failure in Python is not taken for one in our reader.
    ASSERT_EQ(made.exitCode, 0) << made.output;
    auto list = readPropertyListFile(path);
    ASSERT_TRUE(list);
    ASSERT_TRUE((*list)["Colors"].asArray());
    EXPECT_EQ((*list)["Colors"].asArray()->size(), 100000u);
    EXPECT_EQ(*(*list)["Colors"].asArray()->back().asString(), "#ff0000");
    EXPECT_EQ((*list)["Keys"]["49999"], Value(49999));

    // Shared objects count once per use; nesting counts per level.
    std::vector<std::string> chain;
    // Object i holds only a reference to object i + 1, so 100,000 small objects nest 100,000 deep,
    // with a one-letter string at the bottom.
    for (std::uint32_t i = 0; i < 100000; ++i) chain.push_back(arrayOf(1, i + 1));
    chain.push_back("\x51x");
    std::string deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i) deepXml += "<array>";
    for (int i = 0; i < 100000; ++i) deepXml += "</array>";
    deepXml += "</plist>";
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    };
    // The first list has three objects but unfolds to 100 × 100 = 10,000 strings, which is still
    // allowed. Two more levels make it 100,000,000 from five objects, which is refused. In the
    // cycle objects 0 and 1 refer to each other and would never end, and in the last case
    // reference 7 points past the two objects there are.
    const Case cases[] = {
        {"100 × 100 shared", binaryList({arrayOf(100, 1), arrayOf(100, 2), "\x51x"}), true},
        {"100^4 shared", binaryList({arrayOf(100, 1), arrayOf(100, 2), arrayOf(100, 3), arrayOf(100, 4), "\x51x"}), false},
        {"binary nested 100,000 deep", binaryList(chain), false},
        {"XML nested 100,000 deep", deepXml, false},
        {"a cycle", binaryList({arrayOf(1, 1), arrayOf(1, 0)}), false},
        {"reference past the end", binaryList({arrayOf(2, 7), "\x51x"}), false},
    };
    for (const auto& c : cases) {
        ErrorPtr error;
        auto value = parsePropertyList(c.bytes, &error);
        EXPECT_EQ(value.has_value(), c.read) << c.name;
        if (!c.read) {
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->code(), FileErrorCode::PropertyListReadCorrupt) << c.name;
        }
    }
    // Relies on the readable case staying first in the table. Reading it again shows that shared
    // objects are filled in at each use, down to the last string of the last array.
    auto shared = parsePropertyList(cases[0].bytes);
    ASSERT_TRUE(shared && shared->asArray());
    EXPECT_EQ(shared->asArray()->size(), 100u);
    EXPECT_EQ(shared->asArray()->back().asArray()->back(), Value("x"));
}
