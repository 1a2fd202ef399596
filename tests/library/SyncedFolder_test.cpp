// The synced folder: where the library lives when syncing is on, and placeholders
// downloaded with progress, shared between callers, cancelled and timed out.

#include "library/sync/DirectorySyncProvider.h"
#include "library/sync/DownloadOperation.h"
#include "library/sync/LibraryCloudMove.h"
#include "platform/files/FileCoordinator.h"
#include "ui/screens/cloud/CloudServices.h"

#include <thread>
#include "platform/files/FileError.h"
#include "support/FakeSyncedFolderProvider.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;

// Puts a hand-driven provider over a synced folder inside the private home, with a subfolder
// belonging to this machine, "Desk". The library's own fixture removes the provider again at the
// end.
class SyncedFolderTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        synced = fs::path(home) / "Nextcloud" / "Lumigra";
        folder = synced / "Desk|Shared";
        fs::create_directories(folder);
        fake = std::make_shared<testing::FakeSyncedFolderProvider>(synced);
        SyncedFolder::setProvider(fake);
    }
    // Collects what one caller is told. The callbacks refer to it directly, so it must outlive the
    // download it was passed to.
    struct Heard {
        std::vector<double> progress;
        int completions = 0;
        platform::ErrorPtr error;
    };
    // Returns the running operation, or null when none was started; the completion is called in
    // either case.
    std::shared_ptr<DownloadOperation> download(const fs::path& url, Heard& heard,
                                                std::chrono::milliseconds timeout = DownloadOperation::kDefaultTimeout) {
        return DownloadOperation::downloadFile(
            url, [&](double f) { heard.progress.push_back(f); },
            [&](platform::ErrorPtr e) {
                ++heard.completions;
                heard.error = e;
            },
            nullptr, timeout);
    }
    fs::path synced, folder;
    std::shared_ptr<testing::FakeSyncedFolderProvider> fake;
};

TEST_F(SyncedFolderTest, SyncIsOffByDefaultAndMovesTheLibraryWhenOn) {
    EXPECT_FALSE(SyncedFolder::isSyncEnabled());
    EXPECT_EQ(LibraryLayout::documentsDirectory(), LibraryLayout::localDocumentsDirectory());
    EXPECT_TRUE(LibraryLayout::isCloudAvailable());
    SyncedFolder::setSyncEnabled(true);
    // Trash and import move along with the documents and keep this machine's "Desk|" prefix, while
    // the logs stay in the local folder.
    EXPECT_EQ(LibraryLayout::documentsDirectory(), synced);
    EXPECT_EQ(LibraryLayout::trashURL(), synced / "Desk|Trash");
    EXPECT_EQ(LibraryLayout::logsURL(), LibraryLayout::localDocumentsDirectory() / "logs");
    EXPECT_EQ(LibraryLayout::importURL(), synced / "Desk|Import");
}

TEST_F(SyncedFolderTest, NothingToDownloadCompletesAtOnce) {
    Heard heard;
    // The first file is already on disk and the second lies outside the synced folder. Neither
    // yields an operation, but both completions still arrive, without an error.
    EXPECT_FALSE(download(testing::LibraryTest::makeFile(folder / "Here.lmz"), heard));
    EXPECT_FALSE(download(LibraryLayout::localDocumentsDirectory() / "Desk|X" / "Local.lmz", heard));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return heard.completions == 2; }));
    EXPECT_FALSE(heard.error);
}

TEST_F(SyncedFolderTest, APlaceholderIsDownloadedOnceForEveryCaller) {
    makeFile(folder / ".Drawing.lmz.icloud", "");
    Heard first, second;
    // The first caller asks by the placeholder's name and the second by the real one. Both lead to
    // the same operation, because the name is brought to its real form before it is looked up.
    auto operation = download(folder / ".Drawing.lmz.icloud", first);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->url(), folder / "Drawing.lmz");
    EXPECT_EQ(download(folder / "Drawing.lmz", second), operation);  // joined, not started again
    EXPECT_EQ(fake->starts(folder / "Drawing.lmz"), 1);

    // The provider counts in percent while callers hear a fraction, so 50 becomes 0.5.
    fake->advance(folder / "Drawing.lmz", 50);
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return !first.progress.empty() && first.progress.back() == 0.5; }));
    // One finished transfer must reach both callers, each exactly once.
    fake->complete(folder / "Drawing.lmz");
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return first.completions && second.completions; }));
    EXPECT_FALSE(first.error);
    EXPECT_EQ(first.completions, 1);
    EXPECT_EQ(second.completions, 1);
    EXPECT_FALSE(second.progress.empty());
    EXPECT_EQ(readFile(folder / "Drawing.lmz"), "downloaded");
}

TEST_F(SyncedFolderTest, FailuresCancellationsAndTimeOutsEndTheDownloadOnce) {
    struct Case {
        std::string name;
        // Brings the download to its end: the provider reports an error, the caller cancels, or
        // nothing happens and the 150 ms limit runs out. The provider's own error code has to come
        // through unchanged.
        std::function<void(DownloadOperation&, const fs::path&)> act;
        std::chrono::milliseconds timeout;
        std::function<bool(const platform::Error&)> expected;
    };
    const std::vector<Case> cases{
        {"provider fails",
         [&](DownloadOperation&, const fs::path& file) { fake->fail(file, platform::posixFileError(ENETDOWN, "x")); },
         DownloadOperation::kDefaultTimeout, [](const platform::Error& e) { return e.code() == ENETDOWN; }},
        {"cancelled", [](DownloadOperation& op, const fs::path&) { op.cancel(); }, DownloadOperation::kDefaultTimeout,
         [](const platform::Error& e) { return platform::isCancellation(e); }},
        {"hangs", [](DownloadOperation&, const fs::path&) {}, std::chrono::milliseconds(150),
         [](const platform::Error& e) { return e.code() == ETIMEDOUT; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file, since the fake keeps progress and errors by path for as long
        // as it lives.
        const auto file = folder / (c.name + ".lmz");
        makeFile(ubiquitousURL(file), "");
        Heard heard;
        auto operation = download(file, heard, c.timeout);
        ASSERT_TRUE(operation);
        fake->advance(file, 10);
        c.act(*operation, file);
        ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return heard.completions > 0; }));
        ASSERT_TRUE(heard.error);
        EXPECT_TRUE(c.expected(*heard.error)) << heard.error->localizedDescription();
        // The count is taken right after the completion. Any later callback would then show up as
        // a difference once the pause and the emptied main loop have given it time to arrive.
        const auto progressCalls = heard.progress.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // Pumps until a turn of the loop finds nothing left to run.
        testing::pumpMainLoopUntil([] { return !platform::RunLoop::main().runOnce(); });
        EXPECT_EQ(heard.completions, 1);
        EXPECT_EQ(heard.progress.size(), progressCalls);
        EXPECT_TRUE(operation->isFinished());
    }
}

TEST_F(SyncedFolderTest, TheDirectoryProviderCopiesFromTheSyncSource) {
    const auto source = fs::path(home) / "server";
    // The source mirrors the synced folder's layout, so the same relative path names the drawing
    // on both sides. This drawing is itself a folder of two files, yet one placeholder stands for
    // it.
    const auto remote = source / "Desk|Shared" / "Remote.lmt";
    makeFile(remote / "Properties.plist", "properties");
    makeFile(remote / "Layer~0.png", std::string(300000, 'x'));
    makeFile(folder / ".Remote.lmt.icloud", "");
    auto provider = std::make_shared<DirectorySyncProvider>(synced, source);
    SyncedFolder::setProvider(provider);
    EXPECT_EQ(provider->downloadStatus(folder / "Remote.lmt", nullptr), DownloadStatus::NotDownloaded);
    EXPECT_EQ(provider->downloadStatus(LibraryLayout::localDocumentsDirectory() / "x.lmz", nullptr), DownloadStatus::NotSynced);

    Heard heard;
    ASSERT_TRUE(download(folder / ".Remote.lmt.icloud", heard));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return heard.completions > 0; }));
    EXPECT_FALSE(heard.error);
    EXPECT_EQ(readFile(folder / "Remote.lmt" / "Properties.plist"), "properties");
    EXPECT_EQ(readFile(folder / "Remote.lmt" / "Layer~0.png").size(), 300000u);
    // One name left means that the placeholder has gone and no partial copy remains beside the
    // drawing.
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Remote.lmt"}));

    // A placeholder whose source is gone cannot start.
    makeFile(folder / ".Lost.lmz.icloud", "");
    // As with a file that needs no download, no operation comes back, but here the completion
    // carries an error.
    Heard lost;
    EXPECT_FALSE(download(folder / ".Lost.lmz.icloud", lost));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return lost.completions > 0; }));
    EXPECT_TRUE(lost.error);
}

}  // namespace
}  // namespace lumigra::library

namespace lumigra::library {
namespace {

class CloudMoveTest : public testing::LibraryTest {};

TEST_F(CloudMoveTest, LocalFoldersMoveAndTheLastDrawingFollowsOnlyWhenItsFolderArrived) {
    const auto synced = std::filesystem::path(home) / "Sync";
    std::filesystem::create_directories(synced);
    SyncedFolder::setProvider(std::make_shared<testing::FakeSyncedFolderProvider>(synced));
    // The move has to give up on the held folder, so the wait is cut from the fixture's 5 seconds
    // to 200 ms. The next fixture's set-up restores the longer one.
    LibraryFileOperations::setDefaultTimeout(std::chrono::milliseconds(200));
    for (const bool lastInStuckFolder : {false, true}) {
        SCOPED_TRACE(lastInStuckFolder ? "last drawing in the folder that stays" : "last drawing in a folder that moves");
        std::filesystem::remove_all(documents);
        std::filesystem::remove_all(synced);
        std::filesystem::create_directories(synced);
        const auto moving = makeFolder("Desk|Moving"), stuck = makeFolder("Desk|Stuck");
        // This folder carries another machine's name, so it must not appear among the moves.
        makeFolder("Laptop|Theirs");
        const auto last = makeFile((lastInStuckFolder ? stuck : moving) / "Last.lmz");
        std::optional<Path> remembered = last;
        // The move reads and rewrites the last drawing through this pair. Both refer to a variable
        // of this round, so they are replaced in the next round and cleared after the loop.
        LibraryCloudMove::setLastDocument({[&] { return remembered; }, [&](const Path& p) { remembered = p; }});

        std::atomic<bool> holding{false}, release{false};
        // A second thread holds the stuck folder for writing until it is released. The move starts
        // only once holding is set; otherwise it could get to the folder first and move it.
        std::thread other([&] {
            platform::FileCoordinator coordinator;
            coordinator.coordinateWritingItemAtURL(stuck, {}, [&](const Path&) {
                holding = true;
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
        });
        while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto moves = LibraryCloudMove::moveLocalFoldersToSyncedFolder(nullptr);
        // The release must come before the join, because the thread does not end until it sees the
        // flag.
        release = true;
        other.join();

        ASSERT_EQ(moves.size(), 2u);  // this machine's folders only
        // A folder that could not be moved is still listed, but with an empty destination, and it
        // stays where it was.
        for (const auto& move : moves) {
            if (move.from == moving) EXPECT_EQ(move.to, synced / "Desk|Moving");
            else EXPECT_FALSE(move.to);
        }
        EXPECT_TRUE(std::filesystem::exists(stuck));
        // The remembered path changes to the synced one only if its folder was moved. In both
        // rounds it must name a file that exists.
        EXPECT_EQ(remembered, lastInStuckFolder ? last : synced / "Desk|Moving" / "Last.lmz");
        EXPECT_TRUE(std::filesystem::exists(*remembered));
    }
    LibraryCloudMove::setLastDocument({});
}

TEST_F(CloudMoveTest, TheCloudEntryAsksTheLibrary) {
    LibraryCloudMove::installCloudServices();
    auto& services = CloudServices::shared();
    // The fixture has removed the provider, so the cloud is unavailable at first. Sync starts off
    // while sharing folders starts on.
    EXPECT_FALSE(services.isICloudAvailable());
    EXPECT_FALSE(services.preferenceValue("icloud-sync"));
    EXPECT_TRUE(services.preferenceValue("icloud-share-folders"));
    // The setting written through the services has to arrive in the library's own switch, not in a
    // separate copy.
    services.setPreferenceValue("icloud-sync", true);
    EXPECT_TRUE(SyncedFolder::isSyncEnabled());
    SyncedFolder::setProvider(std::make_shared<testing::FakeSyncedFolderProvider>(std::filesystem::path(home)));
    EXPECT_TRUE(services.checkICloudAvailability(true));
    // The services object is shared by the process, so the installed functions are taken out again
    // for later tests.
    CloudServices::shared() = {};
}

}  // namespace
}  // namespace lumigra::library
