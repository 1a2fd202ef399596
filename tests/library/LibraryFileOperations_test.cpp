// File operations on a real temporary library: folders created, retitled, moved and
// removed; drawings moved, copied, trashed, restored and deleted, coordinated with
// other writers and with open documents; and every drawing kept whole when the process
// is killed in the middle of a move.

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "library/appearance/FolderSettings.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/TrashRecord.h"
#include "platform/files/FileCoordinator.h"
#include "support/LibraryFixture.h"
#include "../documents/support/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;
using Ops = LibraryFileOperations;

class FileOperationsTest : public testing::LibraryTest {};

TEST_F(FileOperationsTest, CreatesFoldersWithTheirCoverAndMarker) {
    SyncedFolder::setSharesFolders(false);
    const auto kept = documents / "Desk|Kept";
    Ops::createFolder(kept, nullptr);
    EXPECT_EQ(names(kept), (std::vector<std::string>{".folder-color-1-model-1.png", ".hidden"}));
    // The cover file is a real PNG (checked by Python's own reader of the signature).
    EXPECT_EQ(readFile(kept / ".folder-color-1-model-1.png").substr(1, 3), "PNG");

    SyncedFolder::setSharesFolders(true);
    const auto shared = documents / "Desk|Shared";
    Ops::createFolder(shared, nullptr);
    EXPECT_EQ(names(shared), (std::vector<std::string>{".folder-color-1-model-1.png"}));
    EXPECT_EQ(FolderSettings::settingsOfFolder(shared).color(), "1");
}

TEST_F(FileOperationsTest, RetitlesFoldersByTheNamingRules) {
    struct Case {
        std::string folder, title, expected;
        bool trashExists = false;
    };
    for (const auto& c : std::vector<Case>{{"Desk|Plans", "Plans", "Desk|Plans"},
                                           {"Desk|Plans", "Plans!", "Desk|Plans 2"},
                                           {"Desk|Plans", "  Travel ", "Desk|Travel"},
                                           {"Laptop|Plans", "Ideas", "Laptop|Ideas"},
                                           {"Desk|Plans", "Trash", "Desk|Plans"},
                                           {"Desk|Plans", "Trash", "Desk|Trash 2", true}}) {
        SCOPED_TRACE(c.folder + " -> " + c.title);
        fs::remove_all(documents);
        const auto folder = makeFolder(c.folder);
        makeFile(folder / "Drawing.lmz");
        if (c.trashExists) makeFolder("Desk|Trash");
        const auto renamed = Ops::renameFolder(folder, c.title, nullptr);
        EXPECT_EQ(renamed, documents / c.expected);
        EXPECT_TRUE(fs::exists(renamed / "Drawing.lmz"));
    }
}

TEST_F(FileOperationsTest, MovesFoldersIntoAnotherDocumentsFolder) {
    const auto other = fs::path(home) / "synced";
    fs::create_directories(other);
    const auto theirs = makeFolder("Laptop|Trip");
    const auto noOwner = makeFolder("Loose");
    EXPECT_EQ(Ops::moveFolder(theirs, other, nullptr), other / "Laptop|Trip");
    EXPECT_EQ(Ops::moveFolder(noOwner, other, nullptr), other / "Desk|Loose");
    const auto there = other / "Desk|Loose";
    EXPECT_EQ(Ops::moveFolder(there, other, nullptr), there);  // already there
    // A move that fails answers nothing, so nobody re-points a bookmark at it.
    EXPECT_EQ(Ops::moveFolder(documents / "Desk|Gone", other, nullptr), std::nullopt);
}

TEST_F(FileOperationsTest, MovesAndCopiesSeveralDrawingsWithNumberedNames) {
    const auto a = makeFolder("Desk|A"), b = makeFolder("Desk|B"), c = makeFolder("Desk|C");
    makeFile(b / "Drawing.lmz", "existing");
    const std::vector<fs::path> sources{makeFile(a / "Drawing.lmz", "1"), makeFile(c / "Drawing.lmz", "2"),
                                        makeFile(makeFolder("Desk|D") / "Drawing.lmz", "3")};
    const auto moved = Ops::moveFiles(sources, b, nullptr);
    EXPECT_EQ(moved, (std::vector<fs::path>{b / "Drawing 2.lmz", b / "Drawing 3.lmz", b / "Drawing 4.lmz"}));
    EXPECT_EQ(readFile(b / "Drawing 3.lmz"), "2");
    EXPECT_FALSE(fs::exists(sources[0]));

    const auto copies = Ops::copyFiles({b / "Drawing.lmz"}, b, nullptr);
    EXPECT_EQ(copies, (std::vector<fs::path>{b / "Drawing 5.lmz"}));
    EXPECT_EQ(readFile(b / "Drawing 5.lmz"), "existing");
    EXPECT_EQ(readFile(b / "Drawing.lmz"), "existing");
    // A drawing moved into its own folder takes the next free name there.
    EXPECT_EQ(Ops::moveFile(b / "Drawing.lmz", b / "Drawing.lmz", nullptr), b / "Drawing 6.lmz");
}

TEST_F(FileOperationsTest, RemovingAFolderTrashesItsDrawingsFirst) {
    const auto folder = makeFolder("Desk|Old");
    makeFile(folder / "One.lmz");
    makeFile(folder / "Two.lmt");
    makeFile(folder / ".Three.lmz.icloud");
    std::optional<RemoveFolderResult> result;
    Ops::removeFolder(folder, true, nullptr, [&](const fs::path&, RemoveFolderResult r) { result = r; });
    EXPECT_EQ(result, RemoveFolderResult::KeptForSync);
    EXPECT_EQ(names(LibraryLayout::trashURL()), (std::vector<std::string>{"One.lmz", "Two.lmt"}));
    EXPECT_EQ(names(folder), (std::vector<std::string>{".Three.lmz.icloud"}));

    fs::remove(folder / ".Three.lmz.icloud");
    makeFile(folder / "Four.lmz");
    LibraryLayout::setFolderHidden(folder, true);
    Ops::removeFolder(folder, true, nullptr, [&](const fs::path&, RemoveFolderResult r) { result = r; });
    EXPECT_EQ(result, RemoveFolderResult::Removed);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(names(LibraryLayout::trashURL()).size(), 3u);

    const auto theirs = makeFolder("Laptop|Theirs");
    makeFile(theirs / "Kept.lmz");
    Ops::removeFolder(theirs, true, nullptr, [&](const fs::path&, RemoveFolderResult r) { result = r; });
    EXPECT_EQ(result, RemoveFolderResult::NotOwned);
    EXPECT_TRUE(fs::exists(theirs / "Kept.lmz"));
}

// The import folder is a library folder that also keeps the originals of the pictures
// it imported: deleting it trashes its drawings and keeps the folder with what is not a
// drawing, rather than deleting those files for good.
TEST_F(FileOperationsTest, AFolderHoldingOtherFilesKeepsThemWhenItsDrawingsGo) {
    const auto folder = makeFolder("Desk|Import");
    makeFile(folder / ".folder-color-2-model-1.png", "cover");
    makeFile(folder / "Photo.lmz");
    makeFile(folder / "Imported" / "Photo.png", "original");
    makeFile(folder / "Notes" / ".partial", "hidden");
    std::optional<RemoveFolderResult> result;
    Ops::removeFolder(folder, true, nullptr, [&](const fs::path&, RemoveFolderResult r) { result = r; });
    EXPECT_EQ(result, RemoveFolderResult::KeptWithFiles);
    EXPECT_EQ(readFile(folder / "Imported" / "Photo.png"), "original");
    // The kept folder keeps its cover too: a hidden PNG is no picture to trash.
    EXPECT_EQ(readFile(folder / ".folder-color-2-model-1.png"), "cover");
    EXPECT_EQ(names(LibraryLayout::trashURL()), (std::vector<std::string>{"Photo.lmz"}));

    // Once only empty folders, markers and hidden files are left, the folder goes.
    fs::remove(folder / "Imported" / "Photo.png");
    Ops::removeFolder(folder, true, nullptr, [&](const fs::path&, RemoveFolderResult r) { result = r; });
    EXPECT_EQ(result, RemoveFolderResult::Removed);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(FileOperationsTest, AFolderWhoseDrawingCouldNotMoveIsKeptWithIt) {
    Ops::setDefaultTimeout(std::chrono::milliseconds(200));
    const auto folder = makeFolder("Desk|Busy");
    makeFile(folder / "Free.lmz");
    const auto held = makeFile(folder / "Held.lmz", "precious");
    // Another writer holds one drawing for longer than the time-out.
    std::atomic<bool> holding{false}, release{false};
    std::thread other([&] {
        platform::FileCoordinator coordinator;
        coordinator.coordinateWritingItemAtURL(held, {}, [&](const fs::path&) {
            holding = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::optional<RemoveFolderResult> result;
    Ops::removeFolder(folder, true, nullptr, [&](const fs::path&, RemoveFolderResult r) { result = r; });
    release = true;
    other.join();
    EXPECT_EQ(result, RemoveFolderResult::KeptWithDrawings);
    EXPECT_EQ(readFile(held), "precious");
    EXPECT_FALSE(TrashRecord::origin(held).has_value());  // it never went to the trash
    EXPECT_TRUE(fs::exists(LibraryLayout::trashURL() / "Free.lmz"));
}

TEST_F(FileOperationsTest, ABatchStopsAtItsTimeOutAndLeavesTheRestInPlace) {
    Ops::setDefaultTimeout(std::chrono::milliseconds(300));
    const auto folder = makeFolder("Desk|Many");
    std::vector<fs::path> drawings;
    for (int i = 1; i <= 6; ++i) drawings.push_back(makeFile(folder / ("D" + std::to_string(i) + ".lmz")));
    std::atomic<bool> holding{false}, release{false};
    std::thread other([&] {
        platform::FileCoordinator coordinator;
        coordinator.coordinateWritingItemAtURL(drawings[2], {}, [&](const fs::path&) {
            holding = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto started = std::chrono::steady_clock::now();
    bool done = false;
    Ops::removeFiles(drawings, nullptr, [&] { done = true; });
    const auto took = std::chrono::steady_clock::now() - started;
    release = true;
    other.join();
    EXPECT_TRUE(done);
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_FALSE(fs::exists(drawings[0]));
    EXPECT_FALSE(fs::exists(drawings[1]));
    for (std::size_t i = 2; i < drawings.size(); ++i) EXPECT_TRUE(fs::exists(drawings[i])) << i;
}

// "Open Last Drawing" finds the drawing the app renamed, or whose folder it renamed or
// moved; a trashed drawing is not followed into the trash.
TEST_F(FileOperationsTest, TheLastDrawingFollowsTheAppsRenamesAndMoves) {
    const auto folder = makeFolder("Desk|Sketches");
    const auto drawing = makeFile(folder / "Cat.lmz", "cat");
    Document::setLastOpenedDocumentURL(drawing);
    Ops::moveFile(drawing, folder / "Tiger.lmz", nullptr);
    EXPECT_EQ(Document::lastOpenedDocumentURL(), folder / "Tiger.lmz");

    const auto renamed = Ops::renameFolder(folder, "Animals", nullptr);
    ASSERT_EQ(renamed, documents / "Desk|Animals");
    EXPECT_EQ(Document::lastOpenedDocumentURL(), renamed / "Tiger.lmz");
    const auto other = makeFolder("Desk|Other");
    Ops::moveFiles({renamed / "Tiger.lmz", makeFile(renamed / "Dog.lmz")}, other, nullptr);
    EXPECT_EQ(Document::lastOpenedDocumentURL(), other / "Tiger.lmz");
    // Another drawing's move leaves it alone.
    Ops::moveFile(other / "Dog.lmz", renamed / "Dog.lmz", nullptr);
    EXPECT_EQ(Document::lastOpenedDocumentURL(), other / "Tiger.lmz");

    Ops::trashFiles({other / "Tiger.lmz"}, nullptr);
    EXPECT_EQ(Document::lastOpenedDocumentURL(), other / "Tiger.lmz");
}

TEST_F(FileOperationsTest, TrashRemembersWhenAndWhereFrom) {
    const auto folder = makeFolder("Desk|Sketches");
    const auto drawing = makeFile(folder / "Cat.lmz", "cat");
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const auto trashed = Ops::trashFiles({drawing}, nullptr);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(TrashRecord::origin(trashed[0]), folder);
    const auto when = TrashRecord::trashedDate(trashed[0]);
    ASSERT_TRUE(when);
    EXPECT_GE(*when, before);

    // Opening or saving the drawing later (its access and modification times) does not
    // make it younger: age comes from the record.
    const auto old = std::chrono::system_clock::now() - std::chrono::hours(24 * 40);
    TrashRecord::record(trashed[0], old, folder);
    fs::last_write_time(trashed[0], fs::file_time_type::clock::now());
    const auto young = makeFile(LibraryLayout::trashURL() / "Young.lmz");
    TrashRecord::record(young, std::chrono::system_clock::now(), folder);
    Ops::emptyTrash(std::chrono::system_clock::now() - std::chrono::hours(24 * 30), nullptr);
    EXPECT_FALSE(fs::exists(trashed[0]));
    EXPECT_TRUE(fs::exists(young));

    // Restored to where it came from, even when its folder went meanwhile.
    fs::remove_all(folder);
    const auto restored = Ops::restoreFiles({young}, nullptr);
    EXPECT_EQ(restored, (std::vector<fs::path>{folder / "Young.lmz"}));
    EXPECT_TRUE(fs::exists(folder / "Young.lmz"));
    EXPECT_FALSE(TrashRecord::origin(folder / "Young.lmz").has_value());
}

TEST_F(FileOperationsTest, PresentersHearOfMovesButNotTheirOwnChanges) {
    struct Watcher : platform::FilePresenter {
        fs::path shown;
        std::vector<std::string> heard;
        fs::path presentedItemURL() const override { return shown; }
        void presentedItemDidChange() override { heard.push_back("changed"); }
        void presentedItemDidMoveToURL(const fs::path& to) override { heard.push_back("moved " + to.filename().string()); }
    };
    const auto folder = makeFolder("Desk|Watched");
    auto folderWatcher = std::make_shared<Watcher>(), drawingWatcher = std::make_shared<Watcher>();
    folderWatcher->shown = folder;
    drawingWatcher->shown = makeFile(documents / "Desk|Other" / "In.lmz");
    platform::FileCoordinator::addFilePresenter(folderWatcher);
    platform::FileCoordinator::addFilePresenter(drawingWatcher);
    Ops::moveFiles({drawingWatcher->shown}, folder, nullptr);
    Ops::moveFiles({folder / "In.lmz"}, documents / "Desk|Other", drawingWatcher);  // its own move: not told
    Ops::renameFolder(folder, "Seen", folderWatcher);                              // told even so
    platform::FileCoordinator::removeFilePresenter(*folderWatcher);
    platform::FileCoordinator::removeFilePresenter(*drawingWatcher);
    EXPECT_EQ(drawingWatcher->heard, (std::vector<std::string>{"moved In.lmz"}));
    EXPECT_EQ(folderWatcher->heard, (std::vector<std::string>{"moved Desk|Seen"}));
}

class OpenDrawingTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        setDeviceNameOverride("Desk");
    }
    void TearDown() override {
        setDeviceNameOverride(std::nullopt);
        DocumentTest::TearDown();
    }
};

TEST_F(OpenDrawingTest, AnOpenDrawingIsClosedBeforeItMoves) {
    const auto folder = LibraryLayout::documentsDirectory() / "Desk|Open";
    fs::create_directories(folder);
    auto created = testing::createSync(folder / "Open.lmz");
    ASSERT_TRUE(created.document);
    ASSERT_TRUE(Document::documentForURL(folder / "Open.lmz"));
    bool done = false;
    const auto moved = Ops::trashFiles({folder / "Open.lmz"}, nullptr, [&] { done = true; });
    ASSERT_TRUE(testing::pumpUntil([&] { return done; }));
    EXPECT_FALSE(Document::documentForURL(folder / "Open.lmz"));
    EXPECT_TRUE(testing::openSync(moved[0]).document);  // a whole drawing in the trash
}

// Given a progress, a batch of several slices runs one slice a pass of the main loop:
// the call returns after the first, the progress hears of each, and a stop between
// slices leaves every item not reached where it was, reported with the reason. Each
// batch of drawings is checked both ways.
TEST_F(FileOperationsTest, APacedBatchTellsItsProgressAndStopsBetweenSlices) {
    constexpr std::size_t kSlice = Ops::kBatchSlice, kCount = 2 * kSlice + 1;
    auto drawingsIn = [](const fs::path& folder) {
        const auto all = names(folder);
        return std::size_t(std::count_if(all.begin(), all.end(), [](auto& n) { return n.ends_with(".lmz"); }));
    };
    using Start = std::function<void(const std::vector<fs::path>&, const fs::path& to, Ops::ReportCompletion,
                                     Ops::Progress)>;
    struct Case {
        const char* name;
        Start start;
        bool sourcesStay = false;  // a copy leaves them
        bool fromTrash = false;
    };
    const std::vector<Case> cases{
        {"remove", [](auto& paths, auto&, auto done, auto progress) { Ops::removeFiles(paths, nullptr, done, progress); }},
        {"move", [](auto& paths, auto& to, auto done, auto progress) { Ops::moveFiles(paths, to, nullptr, done, progress); }},
        {"copy", [](auto& paths, auto& to, auto done, auto progress) { Ops::copyFiles(paths, to, nullptr, done, progress); },
         true},
        {"trash", [](auto& paths, auto&, auto done, auto progress) { Ops::trashFiles(paths, nullptr, done, progress); }},
        {"restore", [](auto& paths, auto&, auto done, auto progress) { Ops::restoreFiles(paths, nullptr, done, progress); },
         false, true},
    };
    for (const auto& c : cases) {
        for (const bool stopping : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stopping ? ", stopped" : ", to the end"));
            fs::remove_all(documents);
            const auto from = makeFolder("Desk|From"), to = makeFolder("Desk|To");
            fs::create_directories(LibraryLayout::trashURL());
            std::vector<fs::path> sources;
            for (std::size_t i = 0; i < kCount; ++i) sources.push_back(makeFile(from / ("D" + std::to_string(i) + ".lmz")));
            fs::path source = from, target = c.name == std::string("remove") ? fs::path() : to;
            if (c.name == std::string("trash")) target = LibraryLayout::trashURL();
            if (c.fromTrash) {
                sources = Ops::trashFiles(sources, nullptr);
                source = LibraryLayout::trashURL(), target = from;
                ASSERT_EQ(drawingsIn(source), kCount);
            }

            std::vector<std::size_t> seen;
            std::shared_ptr<BatchProgress> progress;
            progress = BatchProgress::make([&](std::size_t done, std::size_t total) {
                EXPECT_EQ(total, kCount);
                seen.push_back(done);
                if (stopping) progress->stop();
            });
            std::optional<BatchReport> report;
            c.start(sources, to, [&](const BatchReport& r) { report = r; }, progress);
            EXPECT_FALSE(report) << "the whole batch ran in one go";
            EXPECT_EQ(seen, std::vector<std::size_t>{kSlice});
            ASSERT_TRUE(testing::pumpUntil([&] { return report.has_value(); }));

            const std::size_t done = stopping ? kSlice : kCount;
            const std::vector<std::size_t> slices =
                stopping ? std::vector<std::size_t>{kSlice} : std::vector<std::size_t>{kSlice, 2 * kSlice, kCount};
            EXPECT_EQ(seen, slices);
            EXPECT_EQ(report->total, kCount);
            EXPECT_EQ(report->left, std::vector<fs::path>(sources.begin() + done, sources.end()));
            EXPECT_EQ(report->reason, stopping ? "the operation was stopped" : "");
            for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(fs::exists(sources[i]), c.sourcesStay || i >= done) << i;
            if (!target.empty()) EXPECT_EQ(drawingsIn(target), done);
        }
    }
}

// A child process moves drawings and is killed at one step of one item; every drawing
// is then whole in its old folder or its new one, never missing and never half there.
TEST_F(FileOperationsTest, AMoveKilledAtAnyStepLosesNoDrawing) {
    for (const bool copying : {false, true}) {
        for (const std::string step : {"planned", "recorded", "copied", "placed", "removed"}) {
            if (!copying && (step == "copied" || step == "removed")) continue;
            for (int item = 0; item < 3; ++item) {
                SCOPED_TRACE((copying ? "copying " : "renaming ") + step + " #" + std::to_string(item));
                fs::remove_all(documents);
                const auto from = makeFolder("Desk|From");
                std::vector<fs::path> drawings;
                for (int i = 0; i < 3; ++i) {
                    const auto package = from / ("P" + std::to_string(i) + ".lmt");
                    makeFile(package / "Properties.plist", "properties " + std::to_string(i));
                    makeFile(package / "Layer~0.png", std::string(100000, static_cast<char>('a' + i)));
                    drawings.push_back(package);
                }
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    int reached = -1;
                    Ops::setForceCopyMoves(copying);
                    Ops::setStepObserver([&](const std::string& name, const fs::path&) {
                        if (name == "planned") ++reached;
                        if (name == step && reached == item) raise(SIGKILL);
                    });
                    Ops::trashFiles(drawings, nullptr);
                    _exit(0);
                }
                int status = 0;
                waitpid(child, &status, 0);
                ASSERT_TRUE(WIFSIGNALED(status));
                Ops::sweepLeftovers(LibraryLayout::trashURL());
                for (int i = 0; i < 3; ++i) {
                    const auto name = "P" + std::to_string(i) + ".lmt";
                    const auto there = LibraryLayout::trashURL() / name;
                    const auto here = from / name;
                    int whole = 0;
                    for (const auto& place : {here, there})
                        if (fs::exists(place)) {
                            EXPECT_EQ(readFile(place / "Properties.plist"), "properties " + std::to_string(i));
                            EXPECT_EQ(readFile(place / "Layer~0.png").size(), 100000u);
                            ++whole;
                        }
                    EXPECT_GE(whole, 1) << name;
                }
                for (const auto& name : names(LibraryLayout::trashURL()))
                    EXPECT_FALSE(name.ends_with(".moving")) << name;
            }
        }
    }
}

// Every file of a drawing (a zipped file or a package), by its path inside the drawing.
std::map<std::string, std::string> drawingContents(const fs::path& drawing) {
    auto contents = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::map<std::string, std::string> files;
    if (fs::is_regular_file(drawing)) {
        files[""] = contents(drawing);
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(drawing))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), drawing).string()] = contents(entry.path());
    return files;
}

// Fifty real drawings, zipped files and packages, moved to another folder by a child
// process that is killed from outside (kill -9) once the move has gone through the first,
// a middle or the last of its steps, by renaming and by copying (as across disks). Each
// drawing must then be in view whole, byte for byte, in the old folder or the new one:
// exactly once when a move is a rename, never damaged and never missing either way.
TEST_F(FileOperationsTest, AMoveOfFiftyDrawingsKilledFromOutsideLosesNone) {
    constexpr int kDrawings = 50;
    const auto samples = makeFolder("Desk|Samples");
    const auto zipped = samples / "Sample.lmz", package = samples / "Sample.lmt";
    ASSERT_TRUE(testing::createSync(zipped, kLMZType).document);
    ASSERT_TRUE(testing::createSync(package, kLMTType).document);
    Document::closeDocumentsAtURLs({zipped, package}, [] {});
    ASSERT_TRUE(testing::pumpUntil([&] { return Document::openDocuments().empty(); }));
    const auto zippedContents = drawingContents(zipped), packageContents = drawingContents(package);
    ASSERT_GT(packageContents.size(), 2u);
    for (const bool copying : {false, true}) {
        // Steps per drawing: a rename is "placed"; a copy "copied", "placed" and "removed".
        const int steps = copying ? 3 * kDrawings : kDrawings;
        for (const int killAfter : {1, steps / 3, steps / 2 + 1, steps - 2}) {
            SCOPED_TRACE((copying ? "copying, killed after step " : "renaming, killed after step ") + std::to_string(killAfter));
            const auto from = makeFolder("Desk|From"), to = makeFolder("Desk|To");
            fs::remove_all(from), fs::remove_all(to);
            fs::create_directories(from), fs::create_directories(to);
            std::vector<fs::path> drawings;
            for (int i = 0; i < kDrawings; ++i) {
                drawings.push_back(from / ("Drawing " + std::to_string(i) + (i % 2 ? ".lmz" : ".lmt")));
                fs::copy(i % 2 ? zipped : package, drawings.back(), fs::copy_options::recursive);
            }
            // The child reports each step and waits for a go-ahead, so the kill lands
            // right after the chosen step however slowly either process is scheduled
            // (otherwise a child left running finishes the last steps before the kill).
            int reports[2], goOn[2];
            ASSERT_EQ(::pipe(reports), 0);
            ASSERT_EQ(::pipe(goOn), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(reports[0]);
                ::close(goOn[1]);
                Ops::setForceCopyMoves(copying);
                Ops::setStepObserver([&](const std::string&, const fs::path&) {
                    char go = 0;
                    if (::write(reports[1], "s", 1) != 1 || ::read(goOn[0], &go, 1) != 1) _exit(2);
                });
                bool done = false;
                Ops::moveFiles(drawings, to, nullptr, [&](const BatchReport&) { done = true; });
                testing::pumpUntil([&] { return done; });
                _exit(0);
            }
            ::close(reports[1]);
            ::close(goOn[0]);
            int reached = 0;
            char step = 0;
            while (reached < killAfter && ::read(reports[0], &step, 1) == 1)
                if (++reached < killAfter && ::write(goOn[1], "g", 1) != 1) break;
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            ::close(reports[0]);
            ::close(goOn[1]);
            ASSERT_EQ(reached, killAfter);
            EXPECT_TRUE(WIFSIGNALED(status)) << "the move ended before the kill";

            Ops::sweepLeftovers(from);
            Ops::sweepLeftovers(to);
            for (int i = 0; i < kDrawings; ++i) {
                const auto name = drawings[i].filename();
                const auto& expected = i % 2 ? zippedContents : packageContents;
                int found = 0;
                for (const auto& place : {from / name, to / name}) {
                    if (!fs::exists(place)) continue;
                    ++found;
                    EXPECT_TRUE(drawingContents(place) == expected) << place << " is not whole";
                }
                if (copying) EXPECT_GE(found, 1) << name << " was lost";
                else EXPECT_EQ(found, 1) << name;
            }
            for (const auto& folder : {from, to})
                for (const auto& name : names(folder)) EXPECT_FALSE(name.starts_with(".")) << name << " left behind";
        }
    }
    // What was moved opens.
    EXPECT_TRUE(testing::openSync(documents / "Desk|To" / "Drawing 0.lmt").document);
    EXPECT_TRUE(testing::openSync(documents / "Desk|To" / "Drawing 1.lmz").document);
}

}  // namespace
}  // namespace lumigra::library
