// Ordering keys of folders and the folder records that keep them.

#include "app/coredata/CoreDataManager.h"
#include "library/ordering/OrderingKey.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;
using K = OrderingKey;

// Works on key strings alone, with no folder or record involved. A key is read as a two-part radix
// and a number behind the second colon, so "1:R:09999" gives "1:R" and 9999. Text without both
// parts, such as "1:R", yields an empty radix, an empty result and order 0 instead of an error.
TEST(OrderingKeys, ArithmeticAndOrderTable) {
    struct Case {
        std::string key;
        std::int64_t by;
        std::string radix, incremented;
        std::uint64_t order;
    };
    for (const auto& c : std::vector<Case>{
             {"1:R:09999", 1, "1:R", "1:R:10000", 9999},
             {"1:R:09999", -1, "1:R", "1:R:09998", 9999},
             {"1:R:99999", 1, "1:R", "1:R:100000", 99999},  // grows past five digits
             {"1:R:00000", -1, "1:R", "1:R:00000", 0},      // never below zero
             {"abc", 1, "", "", 0},
             {"1:R", 1, "", "", 0}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(K::radix(c.key), c.radix);
        // The number is padded to five digits but not cut to them: 9999 - 1 is written "09998",
        // while 99999 + 1 becomes "100000".
        EXPECT_EQ(K::incremented(c.key, c.by), c.incremented);
        EXPECT_EQ(K::order(c.key), c.order);
    }
    EXPECT_TRUE(K::isTemporary("91:2024:09999"));
    EXPECT_FALSE(K::isTemporary("1:2024:09999"));
    EXPECT_FALSE(K::insertAfter("abc").has_value());

    // Descending order: temporary, this machine's newest first, other machines', and
    // within one group the higher order first, by value.
    std::vector<std::string> keys{"0:20250101000000-5:09999", "1:20230101000000:09999", "91:20260101000000:09999",
                                  "1:20240101000000:09999", "1:20240101000000:100000", "1:20240101000000:99999"};
    // Asking for a positive result puts the highest key first. Compared as text, "99999" would
    // beat "100000", so the order must be read as a number. The leading group outranks the date
    // too: the "0:" key comes last although its 2025 stamp is later than those of the "1:" keys.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return K::compare(a, b) > 0; });
    EXPECT_EQ(keys, (std::vector<std::string>{"91:20260101000000:09999", "1:20240101000000:100000",
                                              "1:20240101000000:99999", "1:20240101000000:09999",
                                              "1:20230101000000:09999", "0:20250101000000-5:09999"}));
}

TEST(OrderingKeys, StampsIgnoreTheZoneAndLocale) {
    const auto time = std::chrono::system_clock::from_time_t(1714571100);  // 2024-05-01 13:45:00 UTC
    const char* oldZone = std::getenv("TZ");
    ::setenv("TZ", "Pacific/Kiritimati", 1);
    ::tzset();
    // Taken while the zone is 14 hours ahead of UTC. Local time there is already 03:45 on 2 May,
    // so a stamp built from it would read 20240502034500.
    const auto stamp = K::stampDate(time);
    if (oldZone) ::setenv("TZ", oldZone, 1);
    else ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(stamp, "20240501134500");
    // A leading /private, a doubled slash and a trailing slash must not change the hash, or one
    // folder would get different keys depending on how its path is spelled.
    EXPECT_EQ(K::pathHash("/a/b"), K::pathHash("/private/a//b/"));
}

class OrderingKeysTest : public testing::LibraryTest {};

TEST_F(OrderingKeysTest, FreshKeysComeFromOwnershipAndCreation) {
    const auto mine = makeFolder("Desk|Mine");
    const auto theirs = makeFolder("Laptop|Theirs");
    const auto key = K::unmodifiedKey(mine, 9999);
    const auto hash = std::to_string(K::pathHash(mine));
    ASSERT_GT(key.size(), 2u);
    EXPECT_EQ(key.substr(0, 2), "1:");
    // Behind the two characters of "1:" come the 14 digits of the stamp, then the path hash with
    // no separator, hence the offset of 16.
    EXPECT_EQ(key.substr(2 + 14, hash.size()), hash);
    EXPECT_TRUE(key.ends_with(":09999"));
    EXPECT_EQ(K::unmodifiedKey(theirs, 9999).substr(0, 2), "0:");

    // Not on disk yet: one temporary key, the same every time, until it exists.
    const auto coming = documents / "Desk|Coming";
    const auto temporary = K::unmodifiedKey(coming, 9999);
    EXPECT_TRUE(temporary.starts_with("91:"));
    EXPECT_EQ(K::unmodifiedKey(coming, 9999), temporary);
    EXPECT_EQ(K::key(coming), temporary);
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(coming), "");  // never stored
    fs::create_directories(coming);
    // Nothing here calls setKey: once the folder exists, asking for its key replaces the temporary
    // one and also writes the new key to the folder's record, which the last check reads back.
    const auto stored = K::key(coming);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->starts_with("1:"));
    EXPECT_FALSE(K::temporaryKey(coming).has_value());
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(coming), stored);
}

TEST_F(OrderingKeysTest, InsertingAboveShiftsOnlyItsOwnGroup) {
    // A radix that is a prefix of another must not take that group in.
    const std::vector<std::pair<std::string, std::string>> stored{
        {"Desk|K", "1:R7:09999"},       {"Desk|A", "1:R7:10000"}, {"Desk|B", "1:R7:10001"},
        {"Desk|Z", "1:R7:00000"},       {"Desk|Other", "1:R71:10005"}};
    for (const auto& [name, key] : stored) K::setKey(documents / name, key);
    // Makes room directly above the given key and returns the freed place. Orders above 9999 in
    // radix "1:R7" go up by one, so 10000 becomes 10001 and 10001 becomes 10002; the given key and
    // the lower 00000 stay put.
    EXPECT_EQ(K::insertAfter("1:R7:09999"), "1:R7:10000");
    FolderInfo::save();
    // The main loop has to run until the context reports no pending changes; the assertion stops
    // the test if the save never gets that far.
    ASSERT_TRUE(testing::pumpMainLoopUntil([] { return !CoreDataManager::sharedManager().persistentContext()->hasChanges(); }));
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(documents / "Desk|A"), "1:R7:10001");
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(documents / "Desk|B"), "1:R7:10002");
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(documents / "Desk|K"), "1:R7:09999");
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(documents / "Desk|Z"), "1:R7:00000");
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(documents / "Desk|Other"), "1:R71:10005");
}

TEST_F(OrderingKeysTest, AUserOrderSurvivesRenames) {
    // Three folders ordered by the user; each rename moves its record with it.
    std::vector<fs::path> folders{makeFolder("Desk|First"), makeFolder("Desk|Second"), makeFolder("Desk|Third")};
    const std::vector<std::string> keys{"1:20240101000000:10002", "1:20240101000000:10001", "1:20240101000000:10000"};
    for (std::size_t i = 0; i < folders.size(); ++i) K::setKey(folders[i], keys[i]);
    struct Rename {
        std::size_t index;
        std::string title;
    };
    // The index names a folder by its original position, so folder 1 is renamed twice, first to
    // the title it already has.
    for (const auto& r : std::vector<Rename>{{2, "Alpha"}, {0, "Zulu"}, {1, "Second"}, {1, "Mid!"}}) {
        // The returned path must be used, not one built from the title: "Mid!" ends up on disk as
        // "Desk|Mid".
        const auto renamed = LibraryFileOperations::renameFolder(folders[r.index], r.title, nullptr);
        // The new path comes first and the old one second. Both are paths, so swapping them would
        // still compile.
        FolderInfo::updateURL(renamed, folders[r.index]);
        folders[r.index] = renamed;
    }
    std::vector<std::pair<std::string, std::string>> ordered;
    for (const auto& folder : folders) ordered.emplace_back(*K::key(folder), folder.filename().string());
    // The expected result, Zulu, Mid, Alpha, is the reverse of alphabetical order, so it shows
    // that the keys decide and not the new names.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return K::compare(a.first, b.first) > 0; });
    EXPECT_EQ(ordered[0].second, "Desk|Zulu");
    EXPECT_EQ(ordered[1].second, "Desk|Mid");
    EXPECT_EQ(ordered[2].second, "Desk|Alpha");
}

class FolderRecordsTest : public testing::LibraryTest {};

// Contrasts the two ways a record is written. On the main thread even reading a key inserts a
// record, which stays pending in the shared context; a key set on another thread reaches the store
// without a save call here.
TEST_F(FolderRecordsTest, MainThreadRecordsWaitForSaveBackgroundKeysAreStoredAtOnce) {
    const auto folder = makeFolder("Desk|Rec");
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(folder), "");
    auto context = CoreDataManager::sharedManager().persistentContext();
    EXPECT_TRUE(context->hasChanges());  // a new, unsaved record
    auto record = FolderInfo::folderInfoForFolderURL(folder);
    EXPECT_EQ(record->sortKey(), kFileModificationDate);
    EXPECT_FALSE(record->hidden());
    record->setHidden(true);
    EXPECT_TRUE(FolderInfo::isFolderURLHidden(folder));

    const auto other = makeFolder("Desk|Background");
    std::optional<std::string> readThere;
    std::thread([&] {
        readThere = FolderInfo::normalizedKeyForFolderURL(other);
        // The join that follows guarantees that this write and the captured result are finished
        // before the main thread looks at either.
        FolderInfo::setNormalizedKey("1:X:09999", other);
    }).join();
    EXPECT_EQ(readThere, "");
    // Stored at once: a fresh store sees it.
    context->rollback();
    // Rollback drops the pending hidden flag, and the reset makes the next reads go through a new
    // manager, so they can't be answered from records the old context still held.
    CoreDataManager::resetSharedManager();
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(other), "1:X:09999");
    EXPECT_FALSE(FolderInfo::isFolderURLHidden(folder));  // never saved
}

TEST_F(FolderRecordsTest, RecordsFollowTheirFolderAndGoWithIt) {
    const auto old = documents / "Desk|Old", renamed = documents / "Desk|New";
    // Neither path has a record yet, and still exactly one must exist afterwards, under the new
    // path.
    FolderInfo::updateURL(renamed, old);
    ASSERT_TRUE(testing::pumpMainLoopUntil([] { return !CoreDataManager::sharedManager().persistentContext()->hasChanges(); }));
    auto all = FolderInfo::allFolderInfo();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 1u);
    // Records keep the standardized form of a path, so the expected value has to be converted
    // before comparing.
    EXPECT_EQ((*all)[0]->url(), Path(standardizedPath(renamed)));

    // Two records of one path (two contexts made one each): both go.
    auto context = CoreDataManager::sharedManager().persistentContext();
    // Inserting directly bypasses the lookup by path, which is how a second record for the same
    // folder can be made here. Removal must therefore delete all matches and not stop at the
    // first.
    context->insert<FolderInfo>(FolderInfo::kEntity)->setURL(renamed);
    FolderInfo::removeForFolderURL(renamed);
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return !context->hasChanges(); }));
    EXPECT_TRUE(FolderInfo::allFolderInfo()->empty());
}

}  // namespace
}  // namespace lumigra::library
