// Items and sections of a library screen, and a presenter that follows a folder changed
// by another process.

#include "library/presenter/FolderPresenter.h"
#include "platform/foundation/RunLoop.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Checks how a section turns a folder's entries into rows and how a presenter keeps those rows in
// step with the disk. The section tests change the folder or the items directly, call the section
// themselves, then compare the reported rows with the list it ends up holding. The presenter tests
// let a shell child change the folder and pump the main loop, because the changes reach the
// handler through it. Row numbers include the header rows, so with one header the first drawing is
// row 1.
extern char** environ;

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;
using Section = FilePresenterSection;

// Last path components in row order. Headers and footers are not among them, so a section with one
// header and two drawings gives two names.
std::vector<std::string> itemNames(const Section& section) {
    std::vector<std::string> out;
    for (const auto& url : section.itemsURLs()) out.push_back(url.filename().string());
    return out;
}

// The test goes through syncURL so that a placeholder counts as the drawing it stands for:
// .D.lmz.icloud has the extension .icloud by itself and would otherwise be left out of the
// listing.
bool isDrawingName(const Path& url) { return syncURL(url).extension() == ".lmz"; }

class SectionsTest : public testing::LibraryTest {
protected:
    // The defaults give a section of drawings sorted by ascending name with no headers or footers.
    // The header and footer items are mere fillers whose URLs name no file; they exist to shift
    // the row numbers.
    std::shared_ptr<Section> makeSection(std::vector<SortDescriptor> sort = {{"lastPathComponent", true}},
                                         std::size_t headers = 0, std::size_t footers = 0, std::uint64_t options = 0,
                                         Section::Predicate predicate = isDrawingName) {
        Section::Configuration configuration;
        configuration.predicate = std::move(predicate);
        configuration.sortDescriptors = std::move(sort);
        configuration.resourceKeys = kResourceName | kResourceThumbnail | kResourceThumbnailSize;
        for (std::size_t i = 0; i < headers; ++i) configuration.headerItems.push_back(FilePresenterItem::itemWithURL("header"));
        for (std::size_t i = 0; i < footers; ++i) configuration.footerItems.push_back(FilePresenterItem::itemWithURL("footer"));
        configuration.options = options;
        auto section = std::make_shared<Section>(std::move(configuration));
        // The folder is looked up when the section asks for it, not copied here, so the section
        // follows a test that points the fixture elsewhere. The captured fixture must outlive the
        // section's use of it.
        section->setDirectory([this] { return folder; });
        return section;
    }
    void SetUp() override {
        LibraryTest::SetUp();
        folder = makeFolder("Desk|Sections");
    }
    fs::path folder;
};

TEST_F(SectionsTest, RowsCountHeadersItemsAndFooters) {
    for (auto name : {"A.lmz", "B.lmz", "C.lmz"}) makeFile(folder / name);
    // Fails the predicate, so it must not add a row to the count below.
    makeFile(folder / "notes.txt");
    auto section = makeSection({{"lastPathComponent", true}}, 2, 1);
    section->reloadData();
    // Two headers, three drawings and one footer: rows 0 and 1, 2 to 4, and 5.
    EXPECT_EQ(section->allDataCount(), 6u);
    EXPECT_TRUE(section->headerItemAtRow(1));
    // Row 1 exists but belongs to a header; the item lookup answers with nothing for it rather
    // than shifting to the nearest drawing.
    EXPECT_FALSE(section->itemAtRow(1));
    EXPECT_EQ(section->itemAtRow(2)->url(), folder / "A.lmz");
    EXPECT_EQ(section->itemAtRow(4)->url(), folder / "C.lmz");
    EXPECT_FALSE(section->itemAtRow(5));
    EXPECT_TRUE(section->footerItemAtRow(5));
    EXPECT_EQ(section->rowForItemWithURL(folder / "B.lmz"), 3u);
    // The placeholder's name finds the same row as the drawing's own: two headers plus index 1
    // gives 3.
    EXPECT_EQ(section->rowForItemWithURL(folder / ".B.lmz.icloud"), 3u);

    auto loaded = section->loadItemAtRow(3);
    EXPECT_EQ(loaded->resourceValues().name, "B.lmz");
    // Compared as pointers: after loading, the row holds the very item that was returned, so a
    // later lookup sees the loaded values.
    EXPECT_EQ(section->itemAtRow(3), loaded);

    fs::remove_all(folder);
    section->reloadData();
    EXPECT_EQ(section->allDataCount(), 3u);  // an unreadable folder lists as empty
}

TEST_F(SectionsTest, DiffsReportExactlyTheRowsThatChanged) {
    // One folder change and the report expected for it. With one header, A to D start at rows 1 to
    // 4. Deleted rows and a move's start count in the old listing, inserted rows and a move's end
    // in the new one: B renamed to Z leaves row 2 and arrives at row 4, since C and D have moved
    // up.
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> change;
        std::optional<std::string> inserting, deleting;
        bool withValues;
        std::vector<std::size_t> deleted, inserted;
        std::optional<std::size_t> reload, from, to;
        std::vector<std::string> after;
    };
    // The names are captured by value because the returned function runs long after this call has
    // ended.
    const auto rename = [](std::string a, std::string b) {
        return [a, b](const fs::path& f) { fs::rename(f / a, f / b); };
    };
    const std::vector<Case> cases{
        {"rename to another place", rename("B.lmz", "Z.lmz"), "Z.lmz", "B.lmz", false, {}, {}, {}, 2, 4,
         {"A.lmz", "C.lmz", "D.lmz", "Z.lmz"}},
        {"rename to the same place", rename("B.lmz", "Bb.lmz"), "Bb.lmz", "B.lmz", false, {}, {}, 2, {}, {},
         {"A.lmz", "Bb.lmz", "C.lmz", "D.lmz"}},
        {"two deleted at once",
         [](const fs::path& f) {
             // Two files go but the section is told of A alone; the missing C has to be found by
             // comparing listings, which is why rows 1 and 3 are both expected.
             fs::remove(f / "A.lmz");
             fs::remove(f / "C.lmz");
         },
         // The deleting entry's row is named as a move's start; with no end it is no move.
         {}, "A.lmz", false, {1, 3}, {}, {}, 1, {}, {"B.lmz", "D.lmz"}},
        {"one created", [](const fs::path& f) { std::ofstream(f / "Ba.lmz") << "x"; }, "Ba.lmz", {}, false, {}, {3},
         {}, {}, 3, {"A.lmz", "B.lmz", "Ba.lmz", "C.lmz", "D.lmz"}},
        {"changed, nothing new", [](const fs::path&) {}, "C.lmz", {}, false, {}, {}, {}, {}, {},
         {"A.lmz", "B.lmz", "C.lmz", "D.lmz"}},
        {"changed with values", [](const fs::path&) {}, "C.lmz", {}, true, {}, {}, 3, {}, {},
         {"A.lmz", "B.lmz", "C.lmz", "D.lmz"}},
        {"placeholder downloaded",
         [](const fs::path& f) {
             fs::rename(f / "D.lmz", f / ".D.lmz.icloud.tmp");
             fs::rename(f / ".D.lmz.icloud.tmp", f / "D.lmz");
         },
         "D.lmz", {}, false, {}, {}, 4, {}, {}, {"A.lmz", "B.lmz", "C.lmz", "D.lmz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same four files, so that one case's renames and deletions
        // cannot leak into the next.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (auto name : {"A.lmz", "B.lmz", "C.lmz", "D.lmz"}) makeFile(folder / name);
        if (c.name == "placeholder downloaded") {
            // Done before the first listing, so the section holds row 4 under the placeholder's
            // URL when the download happens.
            fs::rename(folder / "D.lmz", folder / ".D.lmz.icloud");
        }
        auto section = makeSection({{"lastPathComponent", true}}, 1);
        section->reloadData();
        // The disk changes after the section has listed it and before it is told, which leaves an
        // old listing to compare with.
        if (c.name == "placeholder downloaded") fs::rename(folder / ".D.lmz.icloud", folder / "D.lmz");
        else c.change(folder);
        std::optional<ResourceValues> values;
        // Carries a size only: the name and picture are empty, and the key says which value is
        // present. Having values is what turns an otherwise unchanged entry into a reload.
        if (c.withValues) values = ResourceValues{std::nullopt, nullptr, platform::Size{10, 20}, kResourceThumbnailSize};
        const auto change = section->reloadItems(c.inserting ? std::optional<Path>(folder / *c.inserting) : std::nullopt,
                                                 c.deleting ? std::optional<Path>(folder / *c.deleting) : std::nullopt, values);
        // An end row needs no check of its own, since the cases that have one also have an
        // inserted row or a start. When everything is empty the section must return no change at
        // all, not an empty one.
        const bool expectNone = c.deleted.empty() && c.inserted.empty() && !c.reload && !c.from;
        ASSERT_EQ(change.has_value(), !expectNone);
        if (change) {
            EXPECT_EQ(change->deleted, c.deleted);
            EXPECT_EQ(change->inserted, c.inserted);
            EXPECT_EQ(change->reload, c.reload);
            EXPECT_EQ(change->from, c.from);
            EXPECT_EQ(change->to, c.to);
        }
        EXPECT_EQ(itemNames(*section), c.after);
        if (c.withValues) {
            EXPECT_EQ(section->itemAtRow(3)->resourceValues().thumbnailSize, (platform::Size{10, 20}));
        }
        // The row stays where it was but its item must now carry the real file's URL.
        if (c.name == "placeholder downloaded") EXPECT_EQ(section->itemAtRow(4)->url(), folder / "D.lmz");
    }
}

TEST_F(SectionsTest, InsertsUpdatesAndReordersKeepOneRowPerEntry) {
    for (auto name : {"A.lmz", "B.lmz", "C.lmz"}) makeFile(folder / name);
    auto section = makeSection({{"lastPathComponent", true}}, 1);
    section->reloadData();
    // No such file is on disk; the item is placed by its name alone. After the header, A and B it
    // lands on row 3, ahead of C.
    auto report = section->insertItem(FilePresenterItem::itemWithURL(folder / "Bb.lmz"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->inserted, 3u);
    // The same entry again (as a placeholder): an update of the held row, no second row.
    report = section->insertItem(FilePresenterItem::itemWithURL(folder / ".Bb.lmz.icloud"));
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->inserted);
    EXPECT_EQ(report->from, 3u);
    EXPECT_EQ(section->itemCount(), 4u);
    // Deletion matches the entry, not the object: a newly made item finds the row. The second
    // attempt finds nothing and reports no row.
    EXPECT_EQ(section->deleteItem(*FilePresenterItem::itemWithURL(folder / "Bb.lmz")), 3u);
    EXPECT_FALSE(section->deleteItem(*FilePresenterItem::itemWithURL(folder / "Bb.lmz")));

    section->updateSortDescriptors({{"lastPathComponent", false}}, false);
    const auto moves = section->reorderData();
    // With the header at row 0, A, B, C at 1, 2, 3 become C, B, A. B keeps row 2 and so has no
    // pair.
    EXPECT_EQ(moves, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {3, 1}}));
    EXPECT_EQ(itemNames(*section), (std::vector<std::string>{"C.lmz", "B.lmz", "A.lmz"}));

    // This folder is not created: the held items get new URLs without the disk being listed again.
    const auto moved = documents / "Desk|Moved";
    section->parentDidMoveToURL(moved);
    EXPECT_EQ(section->itemAtRow(1)->url(), moved / "C.lmz");
}

TEST_F(SectionsTest, ItemsNotOnDiskYetSortAsTheyWillBe) {
    const auto original = makeFile(folder / "Drawing.lmz");
    const auto originalItem = FilePresenterItem::itemWithURL(original);
    const auto copy = FilePresenterItem::copiedItem(folder / "Drawing 2.lmz", originalItem);
    // The copy's file does not exist yet, so its creation date can only come from the original;
    // that lets it sort beside it before the copying is done.
    EXPECT_EQ(copy->valueForKey(kFileCreationDate), originalItem->valueForKey(kFileCreationDate));
    // Keeps the two files' modification times apart; written back to back they could get equal
    // times and the comparison below would fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    makeFile(folder / "Drawing 2.lmz");
    EXPECT_NE(copy->valueForKey(kFileModificationDate), originalItem->valueForKey(kFileModificationDate));

    const auto before = std::chrono::system_clock::now();
    const auto fresh = FilePresenterItem::newItem(documents / "Desk|New");
    const auto created = std::get<FileTime>(fresh->valueForKey(kFileCreationDate));
    EXPECT_GE(created, before);
    // Both dates of an item not on disk are one and the same moment, so sorting by either gives it
    // the same place.
    EXPECT_EQ(fresh->valueForKey(kFileModificationDate), fresh->valueForKey(kFileCreationDate));
    EXPECT_EQ(fresh->resourceValues().name, "Desk|New");

    EXPECT_FALSE(FilePresenterItem::itemWithURL(folder / "Drawing 2.lmz")->isEqual(*copy));
    EXPECT_TRUE(FilePresenterItem::itemWithURL(folder / "Drawing.lmz")->isEqual(*originalItem));
    EXPECT_TRUE(FilePresenterItem::itemWithURL(folder / ".Drawing.lmz.icloud")->isEqual(*originalItem));
    // Equality is checked from both sides, since a placeholder and its drawing must match
    // whichever one is asked.
    EXPECT_TRUE(originalItem->isEqual(*FilePresenterItem::itemWithURL(folder / ".Drawing.lmz.icloud")));
}

TEST_F(SectionsTest, FoldersHiddenByTheUserCanBeLeftOut) {
    // Sections made from here on list the library's root, where the folder made in SetUp also
    // lies; that is why Desk|Sections appears in both expected lists.
    folder = documents;
    makeFolder("Desk|Shown");
    const auto hidden = makeFolder("Desk|Hidden");
    FolderInfo::folderInfoForFolderURL(hidden)->setHidden(true);
    // Replaces the default predicate, which accepts drawings by extension and would refuse these
    // folders.
    auto isFolder = [](const Path& url) { return LibraryLayout::isLibraryFolder(url); };
    auto all = makeSection({{"lastPathComponent", true}}, 0, 0, 0, isFolder);
    auto visible = makeSection({{"lastPathComponent", true}}, 0, 0, Section::kExcludeHiddenFolders, isFolder);
    all->reloadData();
    visible->reloadData();
    EXPECT_EQ(itemNames(*all), (std::vector<std::string>{"Desk|Hidden", "Desk|Sections", "Desk|Shown"}));
    EXPECT_EQ(itemNames(*visible), (std::vector<std::string>{"Desk|Sections", "Desk|Shown"}));
}

// Another process creates, renames and deletes drawings; the presenter's sections end
// up holding exactly the folder's drawings, told row by row.
TEST_F(SectionsTest, AFolderChangedByAnotherProcessIsFollowedRowByRow) {
    for (auto name : {"B.lmz", "D.lmz"}) makeFile(folder / name);
    auto presenter = FolderPresenter::make(folder, {makeSection({{"lastPathComponent", true}}, 1)});
    std::vector<SectionChange> heard;
    presenter->setChangeHandler([&](std::size_t, const SectionChange& change) { heard.push_back(change); });
    presenter->start();
    // Read without pumping the main loop: the first listing is complete when start returns, and is
    // not told as inserted rows.
    ASSERT_EQ(itemNames(*presenter->sections()[0]), (std::vector<std::string>{"B.lmz", "D.lmz"}));

    // The folder is passed as $0 and quoted, because its name contains a bar that the shell would
    // take for a pipe. The pauses keep the steps apart so they can be told singly, and the &&
    // chain turns a failed step into a failed exit status.
    const std::string script = "cd \"$0\" && echo a > A.lmz && sleep 0.1 && mv B.lmz E.lmz && sleep 0.1 && "
                               "rm D.lmz && sleep 0.1 && echo c > C.lmz && sleep 0.1 && echo more >> C.lmz";
    const char* argv[] = {"sh", "-c", script.c_str(), folder.c_str(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    // The child is polled with WNOHANG rather than waited for, so the main loop keeps running and
    // changes are heard while the script is still at work.
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) platform::RunLoop::main().runOnce();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<std::string> expected{"A.lmz", "C.lmz", "E.lmz"};
    std::size_t inserts = 0, deletes = 0, moves = 0, reloads = 0;
    const auto count = [&] {
        // The condition is evaluated again and again while pumping, so the totals are rebuilt from
        // zero; otherwise earlier changes would be counted repeatedly.
        inserts = deletes = moves = reloads = 0;
        for (const auto& change : heard) {
            inserts += change.inserted.size();
            deletes += change.deleted.size();
            // Both ends are required, because a start alone belongs to a deletion and an end alone
            // to an insertion.
            moves += change.from && change.to ? 1 : 0;
            reloads += change.reload ? 1 : 0;
        }
        // The last write (C again) reaches the sections a debounce after the writer ended.
        return itemNames(*presenter->sections()[0]) == expected && reloads >= 1;
    };
    ASSERT_TRUE(testing::pumpMainLoopUntil(count));
    presenter->stop();
    EXPECT_EQ(inserts, 2u);  // A, C
    EXPECT_EQ(deletes, 1u);  // D
    EXPECT_EQ(moves, 1u);    // B to E
    EXPECT_EQ(reloads, 1u);  // C written again
}

// Many changes at once are read as one listing; a rename among them is still a move.
TEST_F(SectionsTest, ARenameAmongManyChangesAtOnceIsStillAMove) {
    // M keeps the renamed row from landing where it was (that would be a reload).
    for (auto name : {"B.lmz", "M.lmz"}) makeFile(folder / name);
    auto presenter = FolderPresenter::make(folder, {makeSection({{"lastPathComponent", true}}, 1)});
    std::vector<SectionChange> heard;
    presenter->setChangeHandler([&](std::size_t, const SectionChange& change) { heard.push_back(change); });
    presenter->start();

    // One rename and twelve new files with no pauses between them, so that the changes pile up
    // instead of arriving singly.
    const std::string script = "cd \"$0\" && mv B.lmz Z.lmz && for n in 1 2 3 4 5 6 7 8 9 10 11 12; do echo x > N$n.lmz; done";
    const char* argv[] = {"sh", "-c", script.c_str(), folder.c_str(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) platform::RunLoop::main().runOnce();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(testing::pumpMainLoopUntil([&] {
        const auto names = itemNames(*presenter->sections()[0]);
        // The count alone proves nothing about the rename: B, M and twelve new files also make 14.
        // Z sorts after M and the N names, so it must be last once the rename is seen. The size is
        // tested first, which keeps back() off an empty list.
        return names.size() == 14 && names.back() == "Z.lmz";
    }));
    bool told = false;  // every row change of the batch has reached the main queue
    presenter->afterPendingChanges([&] { told = true; });
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return told; }));
    presenter->stop();
    std::size_t moves = 0, deletes = 0;
    for (const auto& change : heard) {
        moves += change.from && change.to ? 1 : 0;
        // A rename that was not recognised would show up as a deleted row plus an inserted one, so
        // the deletions are counted beside the moves.
        deletes += change.deleted.size();
    }
    EXPECT_EQ(moves, 1u);
    EXPECT_EQ(deletes, 0u) << "the rename was told as a departure";
}

}  // namespace
}  // namespace lumigra::library
