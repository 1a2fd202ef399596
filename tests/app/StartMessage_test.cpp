/*
 * Starting from a message list written into a bundle folder of the test's own, these tests call
 * StartMessage::nextMessage once per simulated launch and compare the text and the counter it
 * leaves in the user defaults. The stored number is an index taken modulo the length of the list,
 * and what is written back is the reduced index plus one. useMessages points the main bundle at
 * the folder, so it has to run before the first message is asked for.
 */
#include "app/help/StartMessage.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppTest.h"

#include <gtest/gtest.h>

using namespace lumigra;

namespace {
struct StartMessages : lumigra::testing::AppTest {
    const std::string key = formattedKey("start-message-index");
    // A null value writes no file but still makes the folder, so the bundle root exists without a
    // list in it.
    void useMessages(const platform::Value& list) {
        std::string root = home + "/bundle";
        if (!list.isNull()) ASSERT_TRUE(platform::writePropertyListFile(root + "/StartMessages.plist", list));
        std::filesystem::create_directories(root);
        platform::Bundle::setMainResourceRoot(root);
    }
    std::int64_t stored() { return platform::UserDefaults::standard().integerForKey(key); }
};
}  // namespace

TEST_F(StartMessages, LaunchesCycleThroughTheListAndPersistTheIndex) {
    useMessages(platform::Array{"m0", "m1", "m2"});
    std::vector<std::string> shown;
    std::vector<std::int64_t> indexes;
    for (int launch = 0; launch < 5; ++launch) {
        shown.push_back(StartMessage::nextMessage());
        indexes.push_back(stored());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"m0", "m1", "m2", "m0", "m1"}));
    EXPECT_EQ(indexes, (std::vector<std::int64_t>{1, 2, 3, 1, 2}));

    // 7 modulo 3 is 1, so "m1" is shown and 1 + 1 = 2 is stored.
    platform::UserDefaults::standard().setInteger(key, 7);
    EXPECT_EQ(StartMessage::nextMessage(), "m1");
    EXPECT_EQ(stored(), 2);
    platform::UserDefaults::standard().setInteger(key, -1);  // read as 2^64 - 1, which is 0 modulo 3
    EXPECT_EQ(StartMessage::nextMessage(), "m0");
    EXPECT_EQ(stored(), 1);
}

TEST_F(StartMessages, WithoutMessagesTheTextIsEmptyAndTheIndexStillMoves) {
    // A missing file, an empty array and a string where the array belongs: with no length to
    // reduce by, the stored 4 becomes 5.
    for (const auto& list : {platform::Value(), platform::Value(platform::Array{}), platform::Value("not a list")}) {
        StartMessage::reloadForTesting();
        useMessages(list);
        platform::UserDefaults::standard().setInteger(key, 4);
        EXPECT_EQ(StartMessage::nextMessage(), "");
        EXPECT_EQ(stored(), 5);
    }
}

TEST_F(StartMessages, BuiltInListHasMessagesWithEnglishTexts) {
    const auto& all = StartMessage::allMessages();
    ASSERT_TRUE(all);
    EXPECT_GE(all->size(), 5u);
    for (const auto& m : *all) {
        ASSERT_TRUE(m.isString());
        EXPECT_EQ(platform::Bundle::main().localizedString(*m.asString()), *m.asString());
    }
}
