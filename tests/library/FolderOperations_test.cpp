// Folder actions of the library screens, as the disk and the folder records see them:
// one table of actions, each with what it leaves on disk, in the records and in the
// notifications the other screens hear.

#include "app/sound/AudioManager.h"
#include "library/appearance/FolderSettings.h"
#include "library/disk/LibraryError.h"
#include "library/ordering/OrderingKey.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/folders/FolderOperations.h"
#include "platform/foundation/DispatchQueue.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;

// Every test drives one FolderOperations, made with the identifier "me", and sees its effect in
// three places: the documents folder, the FolderInfo records and the notifications gathered in
// heard. The operations report through completions, so a test starts them inside wait, which pumps
// the main loop until the completion has run.
class FolderOperationsTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        operations = std::make_unique<FolderOperations>(platform::DispatchQueue::makeSerial("folders.test"), "me");
        // The observer takes in more than folder notices, so the block keeps the names that start
        // with "Folder" itself. For each of those it also checks that the sender's identifier
        // survived the trip.
        observer = platform::NotificationCenter::defaultCenter().addObserver(
            "", nullptr, [this](const platform::Notification& n) {
                if (n.name.starts_with("Folder")) {
                    auto notice = FolderNotice::from(n);
                    // An entry is the notification's name, a space and the folder's last path
                    // component, as in "FolderDidUpdateNotification Desk|Trips". A notice without
                    // a folder keeps the trailing space.
                    heard.push_back(notice.name + " " + (notice.folder ? notice.folder->filename().string() : ""));
                    EXPECT_EQ(notice.sourceIdentifier, "me");
                }
            });
    }
    // The trash sound plays on an output of its own: let it go before the process ends.
    void TearDown() override {
        AudioManager::sharedManager().terminate();
        LibraryTest::TearDown();
    }

public:
    using testing::LibraryTest::documents;
    // Hands start a completion to call and pumps the main loop until it has been called. It
    // returns void because ASSERT_TRUE needs that, and a timeout leaves only this helper: the
    // failure is recorded and the test goes on with its next line.
    template <class F>
    void wait(F&& start) {
        // Polling a flag works whether the completion comes later from a queue or, as in the
        // "hide" row below, before start has even returned.
        bool done = false;
        start([&done] { done = true; });
        ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return done; }));
    }
    std::unique_ptr<FolderOperations> operations;
    platform::NotificationObserver observer;
    std::vector<std::string> heard;
};

// One row of the table: an action to run and the three results expected of it. The row calls done
// itself, so an operation that takes no completion fits the same shape.
struct ActionCase {
    const char* name;
    // The lambdas reach the fixture through a plain FolderOperationsTest reference, and C++ does
    // not allow protected access that way from the class TEST_F derives. This is why the fixture's
    // helpers and fields, and documents from its base, are public.
    std::function<void(FolderOperationsTest&, std::function<void()> done, std::string& outcome)> act;
    std::string outcome;                     // what the completion said
    std::vector<std::string> documents;      // the documents folder afterwards
    std::vector<std::string> heard;          // notifications, with the folder's name
};

// Each row starts from the same two folders, runs its action and then compares the completion's
// word, the folder names on disk and the notifications. An unexpected extra notification fails a
// row just as a missing one does.
TEST_F(FolderOperationsTest, ActionsChangeTheDiskTheRecordsAndTellTheOtherScreens) {
    using R = FolderRenameResult;
    // Builds the action for a rename row. The text is captured as a pointer, which is fine for the
    // string literals passed here because they outlive the table.
    auto renameCase = [](const char* text) {
        return [text](FolderOperationsTest& t, std::function<void()> done, std::string& outcome) {
            t.operations->renameFolder(t.documents / "Desk|Trips", text, FolderOperationCheckExisting,
                                       [done, &outcome](R result, std::optional<Path> url) {
                                           // The result goes in as its number, followed by the new
                                           // folder's name when there is one: "0 Desk|Holidays".
                                           // In the rows below 0 is a rename that was done, 2 a
                                           // title that is taken or reserved, and 3 a text that
                                           // leaves the folder as it was.
                                           outcome = std::to_string(int(result)) + (url ? " " + url->filename().string() : "");
                                           done();
                                       });
        };
    };
    const std::vector<ActionCase> cases{
        {"create", [](auto& t, auto done, auto& outcome) {
             t.operations->createFolder(t.documents / "Desk|New", [done, &outcome](platform::ErrorPtr e) {
                 outcome = e ? "error" : "ok";
                 done();
             });
         }, "ok", {"Desk|Home", "Desk|New", "Desk|Trips"}, {"FolderDidCreatedNotification Desk|New"}},
        {"rename", renameCase("Holidays"), "0 Desk|Holidays", {"Desk|Holidays", "Desk|Home"},
         {"FolderDidUpdateNotification Desk|Holidays"}},
        // Checked on the title the folder would get: "Home!" is the existing "Home".
        {"rename onto another folder's cleaned title", renameCase("  Home! "), "2", {"Desk|Home", "Desk|Trips"}, {}},
        {"rename onto its own title", renameCase("Trips?"), "3", {"Desk|Home", "Desk|Trips"}, {}},
        // Nothing usable in the text: not a folder named after the default title.
        {"rename to nothing usable", renameCase("?!*"), "3", {"Desk|Home", "Desk|Trips"}, {}},
        {"rename to a reserved title", renameCase("Trash"), "2", {"Desk|Home", "Desk|Trips"}, {}},
        {"remove", [](auto& t, auto done, auto& outcome) {
             // The trash folder is not there when the row starts, so "Desk|Trash" in the expected
             // list shows that the removal made it to hold the folder's drawings.
             t.operations->removeFolder(t.documents / "Desk|Trips", [done, &outcome](FolderRemovalResult r) {
                 outcome = std::to_string(int(r));
                 done();
             });
         }, "0", {"Desk|Home", "Desk|Trash"}, {"FolderDidDeletedNotification Desk|Trips"}},
        {"hide", [](auto& t, auto done, auto& outcome) {
             // This operation takes no completion. The record is read back on the very next line,
             // so the hidden flag must be in place when the call returns. The folder itself stays
             // on disk.
             t.operations->setFolderHidden(t.documents / "Desk|Trips", true);
             outcome = FolderInfo::isFolderURLHidden(t.documents / "Desk|Trips") ? "hidden" : "shown";
             done();
         }, "hidden", {"Desk|Home", "Desk|Trips"}, {"FolderDidUpdateNotification Desk|Trips"}},
        {"cover", [](auto& t, auto done, auto& outcome) {
             // The cover is read back from the folder inside the completion, so the new setting
             // has to be on disk before the completion runs. The colour can be checked from the
             // file name alone, since it is part of it.
             t.operations->setFolderBackground(t.documents / "Desk|Trips", FolderSettings::settingsWithHexColor("00ff7f"),
                                               [&t, done, &outcome] {
                                                   outcome = FolderSettings::settingsOfFolder(t.documents / "Desk|Trips")
                                                                 .url().filename().string();
                                                   done();
                                               });
         }, ".folder-model-1-hex-00ff7f.png", {"Desk|Home", "Desk|Trips"}, {"FolderDidUpdateNotification Desk|Trips"}},
        {"move drawings in", [](auto& t, auto done, auto& outcome) {
             // The target folder already holds a "B.lmz", so the moved drawing must take the next
             // free name, "B 2.lmz", and not replace it. No folder notification is expected for a
             // move.
             t.operations->moveDrawings({t.documents / "Desk|Home" / "B.lmz"}, t.documents / "Desk|Trips",
                                        [done, &outcome](std::vector<Path> moved) {
                                            // The "?" covers any count other than one, so the
                                            // first element is not read from an empty list.
                                            outcome = moved.size() == 1 ? moved[0].filename().string() : "?";
                                            done();
                                        });
         }, "B 2.lmz", {"Desk|Home", "Desk|Trips"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Disk and records are both wiped before each row. Records left behind would carry a
        // hidden flag or an ordering key from one row into folders of the same name in the next.
        fs::remove_all(documents);
        FolderInfo::removeAll();
        // This comes before the folders are made again, so the preparation below must not post any
        // folder notification of its own. If it did, the rows that expect none would fail.
        heard.clear();
        for (auto name : {"Desk|Trips", "Desk|Home"}) LibraryFileOperations::createFolder(documents / name, nullptr);
        makeFile(documents / "Desk|Trips" / "A.lmz");
        makeFile(documents / "Desk|Trips" / "B.lmz");
        // The same file name in both folders gives the "move drawings in" row its clash.
        makeFile(documents / "Desk|Home" / "B.lmz");
        FolderInfo::setNormalizedKey("1:20260101000000 1:09999", documents / "Desk|Trips");
        FolderInfo::save();

        std::string outcome;
        // Both the row and outcome are reached by reference, which holds because wait pumps until
        // the completion has written its answer.
        wait([&](std::function<void()> done) { c.act(*this, done, outcome); });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(names(documents), c.documents);
        EXPECT_EQ(heard, c.heard);
    }
}

// A folder's record is tied to its path, so it has to be carried along by a rename and dropped by
// a removal. The test does both in turn on the same folder.
TEST_F(FolderOperationsTest, RecordsFollowTheirFolderAndGoWithIt) {
    const auto trips = makeFolder("Desk|Trips");
    makeFile(trips / "A.lmz");
    FolderInfo::setNormalizedKey("1:20260101000000 1:09999", trips);
    FolderInfo::setFolderURLHidden(trips, false);
    FolderInfo::save();

    Path renamed;
    wait([&](auto done) {
        operations->renameFolder(trips, "Journeys", 0, [&, done](FolderRenameResult, std::optional<Path> url) {
            // A rename that gives no path leaves an empty one here. The ASSERT_EQ below then ends
            // the test before the removal could be started on it.
            renamed = url.value_or(Path());
            done();
        });
    });
    ASSERT_EQ(renamed, documents / "Desk|Journeys");
    // The key was set on the old path and is now asked for by the new one, so finding it shows
    // that the record moved with the folder.
    EXPECT_EQ(FolderInfo::normalizedKeyForFolderURL(renamed), "1:20260101000000 1:09999");

    wait([&](auto done) { operations->removeFolder(renamed, [done](FolderRemovalResult) { done(); }); });
    EXPECT_FALSE(fs::exists(renamed));
    // The drawing outlives its folder: it lies in the trash under its own name, and nothing else
    // does.
    EXPECT_EQ(names(LibraryLayout::trashURL()), (std::vector<std::string>{"A.lmz"}));
    const auto records = FolderInfo::allFolderInfo();
    ASSERT_TRUE(records);
    // The removal must leave no record under the removed path, or a later folder of the same name
    // would find the old one's key and flags.
    for (const auto& record : *records) EXPECT_NE(record->path(), renamed.string());
}

// With no drawing open the move runs straight through on the file queue and finishes
// before its planned paths are handed back: the completion must still get them, and not
// read them while the file queue is writing them.
TEST_F(FolderOperationsTest, MovedDrawingsReachTheCompletionWhenTheMoveEndsAtOnce) {
    for (auto name : {"Desk|Trips", "Desk|Home"}) LibraryFileOperations::createFolder(documents / name, nullptr);
    makeFile(documents / "Desk|Home" / "B.lmz");
    // Atomic because the closer reads it on the file queue while the completion sets it from the
    // main loop.
    std::atomic<bool> completed = false;
    // Finishes the move at once, then holds the file queue a moment, as a busy machine may.
    LibraryFileOperations::setDocumentCloser([&completed](const std::vector<Path>&, LibraryFileOperations::Completion then) {
        then();
        // The wait has an end, so a completion that itself needs the file queue to be free is held
        // up for 300 ms at most and the test does not hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!completed && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    });
    std::vector<Path> moved;
    operations->moveDrawings({documents / "Desk|Home" / "B.lmz"}, documents / "Desk|Trips",
                             [&](std::vector<Path> paths) {
                                 // The paths are stored before the flag is set, so whoever sees
                                 // completed as true also sees moved in full.
                                 moved = std::move(paths);
                                 completed = true;
                             });
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return completed.load(); }));
    // Nothing in the target folder has this name, so the drawing keeps it, unlike in the table's
    // move row.
    EXPECT_EQ(moved, std::vector<Path>{documents / "Desk|Trips" / "B.lmz"});
    EXPECT_TRUE(fs::exists(documents / "Desk|Trips" / "B.lmz"));
}

// The focused folder A has the lower of two neighbouring keys, and the new folder has to land
// between B and A.
TEST_F(FolderOperationsTest, ANewFolderIsOrderedJustBeforeTheFocusedOne) {
    const auto a = makeFolder("Desk|A"), b = makeFolder("Desk|B");
    // The last parts, 09999 and 10000, are consecutive numbers, so there is no whole number left
    // between them for the new folder to take.
    FolderInfo::setNormalizedKey("1:20260101000000 1:09999", a);
    FolderInfo::setNormalizedKey("1:20260101000000 1:10000", b);
    FolderInfo::save();
    Path made;
    // The path is handed back by the call itself, while the folder's making is reported through
    // the completion. Both are in place once wait returns.
    wait([&](auto done) { made = operations->createNewFolder(a, [done](platform::ErrorPtr) { done(); }); });
    EXPECT_EQ(made, documents / "Desk|Lumigra");
    // The keys of A and B are read again and not compared with the strings above, so the test asks
    // only for the order and holds even if making room changed them.
    const auto key = FolderInfo::normalizedKeyForFolderURL(made), keyA = FolderInfo::normalizedKeyForFolderURL(a),
               keyB = FolderInfo::normalizedKeyForFolderURL(b);
    ASSERT_TRUE(key && keyA && keyB);
    // Descending keys: B, the new folder, A.
    EXPECT_GT(OrderingKey::compare(*keyB, *key), 0);
    EXPECT_GT(OrderingKey::compare(*key, *keyA), 0);
}

TEST_F(FolderOperationsTest, AFolderThatCouldNotBeMadeIsAnErrorNotANewFolder) {
    // Something that is not a folder is in the way (as a full or read-only disk would be).
    makeFile(documents / "Desk|New", "not a folder");
    platform::ErrorPtr error;
    bool done = false;
    // The error is stored before the flag is set, so the loop below cannot end with the answer
    // still missing.
    operations->createFolder(documents / "Desk|New", [&](platform::ErrorPtr e) { error = e, done = true; });
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), long(LibraryErrorCode::FolderNotCreated));
    // Other screens must not hear of a folder that was not made.
    EXPECT_TRUE(heard.empty());
}

// An empty trash is answered with an error of its own, TrashEmpty, and not with silent success.
// Once there are drawings in it, the same call reports no error and leaves nothing behind.
TEST_F(FolderOperationsTest, EmptyingTheTrashDeletesEveryDrawingInIt) {
    platform::ErrorPtr error;
    wait([&](auto done) { operations->emptyTrash([&, done](platform::ErrorPtr e) { error = e, done(); }); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), long(LibraryErrorCode::TrashEmpty));

    makeFile(LibraryLayout::trashURL() / "Old.lmz");
    makeFile(LibraryLayout::trashURL() / "Older.lmz");
    wait([&](auto done) { operations->emptyTrash([&, done](platform::ErrorPtr e) { error = e, done(); }); });
    // The variable still held the TrashEmpty error from the first call, so a null here can only
    // have come from the second completion.
    EXPECT_FALSE(error);
    EXPECT_TRUE(names(LibraryLayout::trashURL()).empty());
}

}  // namespace
}  // namespace lumigra::library
