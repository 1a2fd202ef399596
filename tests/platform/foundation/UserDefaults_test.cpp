/*
 * Checks that preferences are stored in a property list, converted on reading and kept usable when
 * the file is bad. Each setter writes the file at once, so a test can inspect the result through
 * libplist, the property list reader or a second UserDefaults object on the same domain. An object
 * answers from its own memory until synchronize() brings in what another has written. Apart from
 * the standard domain, the tests pass home as the folder, and the file is named after the domain.
 */
#include "common/HostileFiles.h"
#include "common/TestHome.h"
#include "platform/foundation/SetAsideFiles.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <filesystem>
#include <fstream>

using namespace lumigra::platform;

namespace {
struct UserDefaultsTest : lumigra::testing::PrivateHomeTest {};
}  // namespace

TEST_F(UserDefaultsTest, ValuesSurviveInAnXmlFileThatLibplistReads) {
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.path(), home + "/config/com.nimbrel.lumigra.plist");
    int changes = 0;
    auto o = NotificationCenter::defaultCenter().addObserver(UserDefaults::DidChangeNotification, &defaults,
                                                             [&](const Notification&) { ++changes; });
    defaults.setObject("com.nimbrel.lumigra:language", "fr");
    defaults.setInteger("com.nimbrel.lumigra:start-message-index", -2);
    defaults.setObject("com.nimbrel.lumigra:tools-colors", Dictionary{{"pen", Dictionary{{"value", "color0"}}}});
    defaults.setBool("gone", true);
    defaults.removeObject("gone");
    // One notification for each of the four sets and one for the removal. The removed key leaves
    // no trace in the file, hence three entries in the dictionary below.
    EXPECT_EQ(changes, 5);

    // Read the file with libplist's own API, independent of our conversion.
    std::ifstream in(defaults.path(), std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), {});
    ASSERT_NE(xml.find("<?xml"), std::string::npos);
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    ASSERT_TRUE(root);
    EXPECT_EQ(plist_dict_get_size(root), 3u);
    char* language = nullptr;
    plist_get_string_val(plist_dict_get_item(root, "com.nimbrel.lumigra:language"), &language);
    EXPECT_STREQ(language, "fr");
    // libplist allocates the string for the caller, so it is freed here; the nodes belong to root
    // and go with plist_free.
    free(language);
    uint64_t index = 0;
    plist_get_uint_val(plist_dict_get_item(root, "com.nimbrel.lumigra:start-message-index"), &index);
    // The unsigned getter returns -2 as its 64-bit pattern, 2^64 - 2; the cast restores the sign.
    EXPECT_EQ(static_cast<int64_t>(index), -2);
    plist_free(root);

    // A second object has to take its values from the file, so this checks the stored data and not
    // the first object's memory.
    UserDefaults reread(UserDefaults::kStandardDomain);
    EXPECT_EQ(reread.stringForKey("com.nimbrel.lumigra:language"), "fr");
    EXPECT_EQ(reread.integerForKey("com.nimbrel.lumigra:start-message-index"), -2);
    EXPECT_EQ((*reread.dictionaryForKey("com.nimbrel.lumigra:tools-colors"))["pen"]["value"], Value("color0"));
    EXPECT_FALSE(reread.objectForKey("gone"));
}

TEST_F(UserDefaultsTest, ReadingsFollowThePlatformConversionRules) {
    UserDefaults defaults("rules", home);
    // A stored value with the result expected from each of the three typed getters.
    struct Case {
        Value stored;
        bool asBool;
        int64_t asInteger;
        double asDouble;
    };
    // The getters convert independently: "true" is true as a bool but 0 as a number, and 0.5 is
    // true although its integer is 0. Numeric strings may have a leading space and trailing text,
    // so " -7x" gives -7. Twenty nines exceed int64_t, so the integer is clamped to INT64_MAX
    // while the double is 1e20. Data and arrays read as false and zero.
    const Case cases[] = {
        {true, true, 1, 1},       {false, false, 0, 0},      {3, true, 3, 3},          {0.5, true, 0, 0.5},
        {"YES", true, 0, 0},      {"yes", true, 0, 0},       {"true", true, 0, 0},     {"NO", false, 0, 0},
        {"12", true, 12, 12},     {" -7x", true, -7, -7},   {"0", false, 0, 0},       {"007", true, 7, 7},
        {"99999999999999999999", true, INT64_MAX, 1e20},     {Data{1}, false, 0, 0},   {Array{1}, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same key, so after the loop "k" holds the array, which the
        // string check below depends on.
        defaults.setObject("k", c.stored);
        EXPECT_EQ(defaults.boolForKey("k"), c.asBool) << c.stored.description();
        EXPECT_EQ(defaults.integerForKey("k"), c.asInteger) << c.stored.description();
        EXPECT_DOUBLE_EQ(defaults.doubleForKey("k"), c.asDouble) << c.stored.description();
    }
    EXPECT_FALSE(defaults.boolForKey("absent"));
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    EXPECT_EQ(defaults.stringForKey("k"), std::nullopt);  // an array is not a string
    defaults.setObject("k", 12);
    EXPECT_EQ(defaults.stringForKey("k"), "12");
}

TEST_F(UserDefaultsTest, RegisteredValuesAreFallbacksNeverStored) {
    UserDefaults defaults("registered", home);
    defaults.registerDefaults({{"a", 1}, {"b", "x"}});
    // This write also creates the file that is read below; "a" is merely registered and must be
    // absent from it.
    defaults.setObject("b", "stored");
    EXPECT_EQ(defaults.integerForKey("a"), 1);
    EXPECT_EQ(defaults.stringForKey("b"), "stored");
    auto file = readPropertyListFile(defaults.path());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->asDictionary()->count("a"), 0u);
    defaults.setObject("b", Value());  // null removes: the registered value shows again
    EXPECT_EQ(defaults.stringForKey("b"), "x");
}

TEST_F(UserDefaultsTest, DamagedFileIsSetAsideAndAnotherProcessWriteIsPickedUp) {
    std::string path = home + "/damaged.plist";
    // The temporary stream closes at the end of the statement, so the truncated text is on disk
    // before the defaults object opens it.
    std::ofstream(path) << "<?xml version=\"1.0\"?><plist><dict><key>a</key";
    UserDefaults defaults("damaged", home);
    EXPECT_FALSE(defaults.objectForKey("a"));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    defaults.setObject("a", 1);

    UserDefaults other("damaged", home);
    other.setObject("a", 2);
    // The other object's write has replaced the file, but this one still answers with its own 1
    // until it synchronizes.
    EXPECT_EQ(defaults.integerForKey("a"), 1);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.integerForKey("a"), 2);

    // Nesting that would overflow the stack is set aside the same way, and the user is
    // told once.
    SetAsideFiles::takeNotes();
    std::ofstream(home + "/deep.plist") << lumigra::testing::deepListBehindDoctype();
    UserDefaults deep("deep", home);
    EXPECT_FALSE(deep.objectForKey("a"));
    EXPECT_TRUE(std::filesystem::exists(home + "/deep.plist.damaged"));
    // Taking the notes empties the list. The call before deep.plist was written cleared the note
    // about the first damaged file, so exactly one remains here and the next call finds none.
    const auto notes = SetAsideFiles::takeNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("\"deep.plist.damaged\""), std::string::npos) << notes[0];
    EXPECT_TRUE(SetAsideFiles::takeNotes().empty());

    // A write that cannot happen is reported and keeps the value in memory.
    std::filesystem::remove(path);
    // A directory now occupies the file's path, so the preferences cannot be written there.
    std::filesystem::create_directory(path);
    defaults.setObject("b", 3);
    EXPECT_TRUE(defaults.lastWriteError());
    EXPECT_EQ(defaults.integerForKey("b"), 3);
}
