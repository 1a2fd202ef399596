// The launch's tidying on a real temporary library: loose drawings go into a folder, an
// empty library gets its first folder, the trash keeps what is 15 days old or younger,
// the app's temporary files are swept, and only a drawing of the library is reopened.

#include "main/launch/LaunchTasks.h"
#include "main/AppDelegate.h"

#include "documents/support/DocumentTestSupport.h"
#include "library/budget/StorageMetric.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/disk/TrashRecord.h"
#include "library/operations/LibraryFileOperations.h"
#include "library/support/FakeSyncedFolderProvider.h"
#include "library/sync/SyncedFolder.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/AppPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace lumigra {
namespace {

namespace fs = std::filesystem;
using library::LibraryLayout;
using namespace std::chrono;

// Runs the launch's tidying steps on real files and then looks at the disk, the stored sync
// setting or the drawing offered for reopening. The drawings are real documents made and closed
// through drawing(), which is also how the reopening tests get their last drawing. The synced
// folder, the storage metric, the time zone and the app delegate's presenters are shared by the
// whole process, so a test that changes one puts it back before it ends.
class LaunchTasksTest : public testing::DocumentTest {
protected:
    fs::path documents() const { return LibraryLayout::localDocumentsDirectory(); }
    // Creating and closing run to their end before this returns, so the file is on disk for the
    // step under test. A failed creation fails the test but still returns the path.
    fs::path drawing(const fs::path& path) {
        fs::create_directories(path.parent_path());
        auto made = testing::createSync(path).document;
        EXPECT_TRUE(made);
        if (made) testing::closeSync(made);
        return path;
    }
};

TEST_F(LaunchTasksTest, LooseDrawingsGoIntoAFolderAndAnEmptyLibraryGetsItsFirst) {
    // The import folder alone is no folder to draw in.
    fs::create_directories(LibraryLayout::importURL());
    // The import folder counts among the user folders, so one new folder beside it makes two. The
    // second call finds a folder to draw in and must add nothing.
    LaunchTasks::createFirstDirectoryIfNeeded(documents());
    ASSERT_EQ(LibraryLayout::userFolders(documents()).size(), 2u);
    LaunchTasks::createFirstDirectoryIfNeeded(documents());
    EXPECT_EQ(LibraryLayout::userFolders(documents()).size(), 2u);
    // Without the import folder one folder is left. The count of two further down therefore means
    // that both loose drawings went into a single new folder, not one each.
    fs::remove_all(LibraryLayout::importURL());

    drawing(documents() / "Loose.lmz");
    drawing(documents() / "Also loose.lmz");
    LaunchTasks::moveOrphanFiles(documents());
    // The move may end after the call has returned, so the loop runs until the drawing has left
    // the library's root.
    ASSERT_TRUE(testing::pumpUntil([&] { return !fs::exists(documents() / "Loose.lmz"); }));
    const auto folders = LibraryLayout::userFolders(documents());
    ASSERT_EQ(folders.size(), 2u);
    int found = 0;
    // Each drawing adds one for every folder that holds it, so the sum is two when neither is lost
    // and neither is copied twice.
    for (const auto& folder : folders)
        found += fs::exists(folder / "Loose.lmz") + fs::exists(folder / "Also loose.lmz");
    EXPECT_EQ(found, 2);
}

// A synced folder the test can take away.
class ReachableFolder : public testing::FakeSyncedFolderProvider {
public:
    using FakeSyncedFolderProvider::FakeSyncedFolderProvider;
    // The flag is read on each call, so a test can bring the folder back while
    // prepareRootDirectory is still asking.
    std::optional<fs::path> documentsDirectory(bool retry) override {
        return reachable ? FakeSyncedFolderProvider::documentsDirectory(retry) : std::nullopt;
    }
    bool reachable = true;
};

TEST_F(LaunchTasksTest, TheCloudChoiceFollowsWhatTheSyncedFolderAndThisMachineHold) {
    enum Set { unset, on, off };
    // The first three fields after the name are what the launch finds, with localFolders; the last
    // two are what it must leave behind.
    struct Case {
        const char* name;
        Set preference;
        bool reachable, cloudFolders, localFolders;
        bool syncAfter, localMoved;
    };
    // With no choice stored, syncing comes on if the synced folder is reachable and either holds
    // folders already or there are none here to move. A stored "off" turns on only when the synced
    // folder holds folders, and then the local ones stay where they are. A stored "on" stays on
    // even while the folder is out of reach.
    const Case cases[] = {
        {"fresh, no synced folder", unset, false, false, false, false, false},
        {"fresh, empty synced folder, nothing here", unset, true, false, false, true, false},
        {"fresh, empty synced folder, folders here", unset, true, false, true, false, false},
        {"fresh, folders in the synced folder", unset, true, true, true, true, true},
        {"on, folders here move", on, true, false, true, true, true},
        {"on, synced folder gone: nothing moves", on, false, false, true, true, false},
        {"off, folders in the synced folder: on, nothing moved", off, true, true, true, true, false},
        {"off, folders here only: stays off", off, true, false, true, false, false},
        {"off, no synced folder", off, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both places are emptied for each row, or a folder moved in one round would count as a
        // synced folder in the next.
        const auto synced = fs::path(platform::AppPaths::dataDirectory()).parent_path() / "Sync";
        fs::remove_all(synced);
        fs::remove_all(documents());
        fs::create_directories(synced);
        fs::create_directories(documents());
        auto provider = std::make_shared<ReachableFolder>(synced);
        provider->reachable = c.reachable;
        library::SyncedFolder::setProvider(provider);
        const auto key = formattedKey(library::kCloudSyncPreference);
        // No choice is not the same as "off": with folders in both places the first moves the
        // local ones and the second does not. The key must therefore be removed, not set to false.
        if (c.preference == unset) platform::UserDefaults::standard().removeObject(key);
        else library::SyncedFolder::setSyncEnabled(c.preference == on);
        fs::path local;
        if (c.cloudFolders) ASSERT_TRUE(fs::create_directories(synced / library::fileNameWithTitle("Shared", "Other")));
        if (c.localFolders) {
            // The local folder carries this machine's name and the synced one another's, so the
            // two can't clash when the local one moves.
            local = documents() / library::fileNameWithTitle("Mine", library::deviceName());
            ASSERT_TRUE(fs::create_directories(local));
        }

        LaunchTasks::prepareRootDirectory();
        EXPECT_EQ(library::SyncedFolder::isSyncEnabled(), c.syncAfter);
        // Rows without a local folder leave the path empty, and joining an empty name to the
        // synced folder gives that folder itself, which exists. The check would then report a move
        // that never took place.
        if (c.localFolders) {
            EXPECT_EQ(!fs::exists(local), c.localMoved);
            EXPECT_EQ(fs::exists(synced / local.filename()), c.localMoved);
        }
    }
    library::SyncedFolder::setProvider(nullptr);
}

TEST_F(LaunchTasksTest, SyncingOnWithTheSyncedFolderOutOfReachWaitsForTheUsersAnswer) {
    using CloudAccess = LaunchTasks::CloudAccess;
    // The answers are given in order, and their number is also how often the launch must ask.
    struct Case {
        const char* name;
        std::vector<CloudAccess> answers;  // the folder comes back with a "reached"
        bool syncAfter, localMoved;
    };
    const Case cases[] = {
        {"asked until the folder is back, then folders move", {CloudAccess::notReached, CloudAccess::notReached, CloudAccess::reached}, true, true},
        {"continued without it: syncing off, nothing moved", {CloudAccess::notReached, CloudAccess::declined}, false, false},
        {"nobody to answer: the library stays here, syncing still on", {CloudAccess::unanswered}, true, false},
        {"reachable from the start: nobody asked", {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto synced = fs::path(platform::AppPaths::dataDirectory()).parent_path() / "Sync";
        fs::remove_all(synced);
        fs::remove_all(documents());
        fs::create_directories(synced);
        const auto local = documents() / library::fileNameWithTitle("Mine", library::deviceName());
        ASSERT_TRUE(fs::create_directories(local));
        auto provider = std::make_shared<ReachableFolder>(synced);
        // Only the row without answers starts with the folder in reach.
        provider->reachable = c.answers.empty();
        library::SyncedFolder::setProvider(provider);
        // Set again in each round, because the row that declines leaves syncing off.
        library::SyncedFolder::setSyncEnabled(true);

        std::size_t asked = 0;
        // Stands in for the user. Past the end of the list it answers "unanswered", so one
        // question too many shows up in the count.
        LaunchTasks::prepareRootDirectory([&] {
            const auto answer = asked < c.answers.size() ? c.answers[asked] : CloudAccess::unanswered;
            ++asked;
            // The folder has to be back before the answer is returned, since the launch looks for
            // it again after a "reached".
            if (answer == CloudAccess::reached) provider->reachable = true;
            return answer;
        });
        EXPECT_EQ(asked, c.answers.size());
        EXPECT_EQ(library::SyncedFolder::isSyncEnabled(), c.syncAfter);
        EXPECT_EQ(!fs::exists(local), c.localMoved);
        EXPECT_EQ(fs::exists(synced / local.filename()), c.localMoved);
    }
    // An answer of "reached" is not taken on trust: still out of reach, the user is asked again.
    auto provider = std::make_shared<ReachableFolder>(fs::path(platform::AppPaths::dataDirectory()).parent_path() / "Sync");
    // Syncing is still on here, left so by the last row above.
    provider->reachable = false;
    library::SyncedFolder::setProvider(provider);
    std::size_t asked = 0;
    // The first two answers claim "reached" while the folder stays away, and the third declines,
    // which ends the asking at three.
    LaunchTasks::prepareRootDirectory([&] { return ++asked < 3 ? CloudAccess::reached : CloudAccess::declined; });
    EXPECT_EQ(asked, 3u);
    library::SyncedFolder::setProvider(nullptr);
}

TEST_F(LaunchTasksTest, TheTrashKeepsFifteenDaysByTheTimeEachDrawingWasTrashed) {
    // Trash times are kept to the second.
    const auto now = floor<seconds>(system_clock::now());
    const fs::path trash = LibraryLayout::trashURL();
    fs::create_directories(trash);
    struct Case {
        const char* name;
        system_clock::time_point trashed;
        bool stays;
    };
    // The limit itself is kept: a drawing trashed exactly at the fifteen-day point stays, and one
    // trashed a second earlier goes.
    const Case cases[] = {
        {"Old.lmz", LaunchTasks::calendarDaysBefore(now, 16), false},
        {"Just over.lmz", LaunchTasks::calendarDaysBefore(now, 15) - seconds(1), false},
        {"Fifteen days.lmz", LaunchTasks::calendarDaysBefore(now, 15), true},
        {"Yesterday.lmz", now - hours(24), true},
    };
    for (const auto& c : cases) {
        drawing(trash / c.name);
        // Opened and saved today: only the trash time counts.
        ASSERT_TRUE(library::TrashRecord::record(trash / c.name, c.trashed, documents()));
    }
    // The same instant that the trash times were worked out from is passed in. With a later clock
    // reading, the drawing on the limit would already be over it.
    LaunchTasks::deleteOldTrashFiles(now);
    testing::pumpUntil([&] { return !fs::exists(trash / "Old.lmz"); });
    for (const auto& c : cases) EXPECT_EQ(fs::exists(trash / c.name), c.stays) << c.name;
}

TEST_F(LaunchTasksTest, FifteenDaysAreCalendarDaysAcrossADaylightSavingChange) {
    // The C library takes the zone from TZ, and tzset makes it read the new value before the
    // conversions below.
    setenv("TZ", "Europe/Paris", 1);
    tzset();
    // 10 April 2026, noon in Paris; summer time began on 29 March.
    std::tm noon{};
    // Years count from 1900 and months from zero, so 3 is April. The -1 leaves it to mktime to
    // find out whether summer time applies.
    noon.tm_year = 2026 - 1900, noon.tm_mon = 3, noon.tm_mday = 10, noon.tm_hour = 12, noon.tm_isdst = -1;
    const auto now = system_clock::from_time_t(std::mktime(&noon));
    const auto cut = LaunchTasks::calendarDaysBefore(now, 15);
    // Noon on 26 March to noon on 10 April is 15 days with one hour skipped, so 359 hours. Taking
    // off a flat 360 would land on 11:00.
    EXPECT_EQ(duration_cast<hours>(now - cut).count(), 15 * 24 - 1);
    const std::time_t cutTime = system_clock::to_time_t(cut);
    std::tm local{};
    localtime_r(&cutTime, &local);
    EXPECT_EQ(local.tm_mday, 26);
    EXPECT_EQ(local.tm_hour, 12);
    unsetenv("TZ");
    tzset();
}

TEST_F(LaunchTasksTest, TemporaryFilesOfTheAppAreSweptAndNothingElse) {
    const fs::path temporary = platform::AppPaths::temporaryDirectory();
    std::ofstream(temporary / "export.png") << "leftover";
    fs::create_directories(temporary / "folder");
    testing::TemporaryFolder elsewhere;
    std::ofstream(elsewhere / "keep.txt") << "the user's";
    // The day's budget of a new install starts spent: the files wait for a later launch.
    auto clock = std::make_shared<system_clock::time_point>(system_clock::now());
    // The metric's clock shares this time point, so moving it on below also moves the metric into
    // another day.
    library::StorageMetric::resetCurrentMetric([clock] { return *clock; });
    LaunchTasks::deleteTemporaryFiles();
    EXPECT_TRUE(fs::exists(temporary / "export.png"));
    *clock += hours(25);
    LaunchTasks::deleteTemporaryFiles();
    EXPECT_FALSE(fs::exists(temporary / "export.png"));
    EXPECT_FALSE(fs::exists(temporary / "folder"));
    EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
    library::StorageMetric::resetCurrentMetric();
}

TEST_F(LaunchTasksTest, OnlyADrawingOfTheLibraryIsReopened) {
    EXPECT_FALSE(LaunchTasks::lastDrawing());
    const auto inLibrary = drawing(documents() / "Folder" / "Mine.lmz");
    EXPECT_EQ(LaunchTasks::lastDrawing(), inLibrary);

    testing::TemporaryFolder elsewhere;
    // The newer drawing takes the place of the earlier one, and the launch doesn't fall back to
    // Mine.lmz.
    drawing(elsewhere / "Yours.lmz");
    EXPECT_FALSE(LaunchTasks::lastDrawing());

    drawing(fs::path(platform::AppPaths::temporaryDirectory()) / "Export.lmz");
    EXPECT_FALSE(LaunchTasks::lastDrawing());

    drawing(documents() / "Folder" / "Gone.lmz");
    fs::remove(documents() / "Folder" / "Gone.lmz");
    EXPECT_FALSE(LaunchTasks::lastDrawing());
}

// Reopening a damaged last drawing at launch tells why and leaves the file as it was.
TEST_F(LaunchTasksTest, ADamagedLastDrawingIsReportedAndKept) {
    const auto last = drawing(documents() / "Folder" / "Broken.lmz");
    auto bytes = testing::readBytes(last);
    bytes.resize(bytes.size() / 2);  // cut off halfway, as a full disk would leave it
    testing::writeBytes(last, bytes);
    // A file that is there but can't be read still counts as the last drawing; only opening it
    // brings out the damage.
    ASSERT_EQ(LaunchTasks::lastDrawing(), last) << "the launch must not pass over it silently";

    auto& delegate = AppDelegate::shared();
    std::string reported;
    int shown = 0;
    delegate.documentPresenter = [&](const std::shared_ptr<Document>&) { ++shown; };
    delegate.openFailurePresenter = [&](const fs::path& url, const std::string& reason) {
        EXPECT_EQ(url, last);
        // An empty reason becomes "?", because the wait below ends only once something has been
        // reported.
        reported = reason.empty() ? "?" : reason;
    };
    delegate.open(*LaunchTasks::lastDrawing());
    EXPECT_TRUE(testing::pumpUntil([&] { return !reported.empty(); }));
    // The delegate outlives the test and both handlers hold references to its locals, so they must
    // go before it returns.
    delegate.documentPresenter = nullptr;
    delegate.openFailurePresenter = nullptr;
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(testing::readBytes(last), bytes);
}

}  // namespace
}  // namespace lumigra
