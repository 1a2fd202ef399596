// The sidebar's rows: its fixed rows around the user's folders, and the folder rows
// following what another process does to the documents folder.

#include "library/screens/folders/FolderOperations.h"
#include "library/screens/sidebar/SidebarModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "app/highlights/Highlight.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "library/ordering/OrderingKey.h"
#include "library/records/FolderInfo.h"
#include "library/sync/SyncedFolder.h"
#include "platform/foundation/UserDefaults.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <spawn.h>
#include <sys/wait.h>

// Runs the sidebar model against a real documents folder on disk. A test makes its folders first,
// builds a model, usually starts it, and compares the rows it reports with literal lists of names.
// Changes then come from FolderOperations, static settings or a child shell, and the tests turn
// the main loop where a change reaches the model later. Fold states live in user defaults rather
// than in the model, so a new model picks up what an earlier one stored.
extern char** environ;

namespace lumigra::library {
namespace {

// The helpers dereference model without a check, so a test must assign it before calling them.
class SidebarModelTest : public testing::LibraryTest {
protected:
    // Gives the names on disk, prefix such as "Desk|" included, in the model's own order.
    std::vector<std::string> folderNames() const {
        std::vector<std::string> out;
        for (const auto& folder : model->folders()) out.push_back(folder.filename().string());
        return out;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& row : model->allRows())
            out.push_back(row.isFolder() ? row.url->filename().string() : row.title);
        return out;
    }
    // A folder row yields its name on disk, other rows their title. An unknown section gives an
    // empty list, the same as a section without rows.
    std::vector<std::string> sectionTitles(const std::string& section) const {
        for (const auto& s : model->sections())
            if (s.title == section) {
                std::vector<std::string> out;
                for (const auto& row : s.rows) out.push_back(row.isFolder() ? row.url->filename().string() : row.title);
                return out;
            }
        return {};
    }
    std::shared_ptr<SidebarModel> model;
};

TEST_F(SidebarModelTest, FoldersSitBetweenNewFolderAndTheRecycleBin) {
    makeFolder("Laptop|Sketches");
    makeFolder("Desk|Alpha");
    makeFolder("Desk|Trash");
    makeFolder("logs");
    model = SidebarModel::make();
    model->start();
    // This machine's folders first; reserved folders and the logs never.
    EXPECT_EQ(sectionTitles("<Folders>"),
              (std::vector<std::string>{"<Folders>", "New folder", "Desk|Alpha", "Laptop|Sketches", "Recycle Bin"}));
    model->stop();
}

TEST_F(SidebarModelTest, HiddenFoldersAreListedOnlyWhileEditing) {
    makeFolder("Desk|Shown");
    const auto hidden = makeFolder("Desk|Hidden");
    model = SidebarModel::make();
    model->start();
    // Hidden after start, and checked without turning the main loop here: the running model must
    // have dropped the row by the time this call returns.
    FolderOperations(platform::DispatchQueue::makeSerial("t"), "elsewhere").setFolderHidden(hidden, true);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Desk|Shown"}));
    model->setEditing(true);
    // An assert rather than an expect, because the next line dereferences the result.
    ASSERT_TRUE(model->rowForFolder(hidden));
    EXPECT_TRUE(model->rowForFolder(hidden)->hidden);
    model->setEditing(false);
    EXPECT_FALSE(model->rowForFolder(hidden));
    model->stop();
}

TEST_F(SidebarModelTest, FollowsFoldersMadeRenamedAndDeletedByAnotherProcess) {
    makeFolder("Desk|Kept");
    model = SidebarModel::make();
    int changes = 0;
    // Set before start, so that changes reported during start are counted as well.
    model->rowsDidChange = [&] { ++changes; };
    model->start();
    ASSERT_EQ(folderNames(), (std::vector<std::string>{"Desk|Kept"}));

    // Runs a script in a separate process and returns once it has exited. A failed assert in here
    // leaves only the lambda, not the test.
    auto run = [&](const std::string& script) {
        // The first argument after the script becomes $0 in the shell, which lets the scripts
        // reach the documents folder without its path being quoted into their text.
        const char* argv[] = {"sh", "-c", script.c_str(), documents.c_str(), nullptr};
        pid_t child = 0;
        // posix_spawnp returns the error number itself, so 0 is the only success. The cast is
        // needed because its signature takes non-const strings.
        ASSERT_EQ(posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
        // With WNOHANG, waitpid returns 0 while the child still runs, so the main loop keeps
        // turning and the model can react between the script's steps; a blocking wait would hold
        // everything back until the end.
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) platform::RunLoop::main().runOnce();
        // The steps are chained with &&, so one that fails gives a non-zero status and shows up
        // here.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    run("cd \"$0\" && mkdir 'Desk|Made' && sleep 0.1 && mkdir 'Laptop|Theirs'");
    // Which rows, not their order: folders made within one second order by their keys'
    // path hashes, as in the carousel.
    const auto sortedNames = [&] {
        auto names = folderNames();
        std::sort(names.begin(), names.end());
        return names;
    };
    // The child's exit does not mean its changes have been noticed yet, hence the further wait.
    // Three is the kept folder plus the two made.
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return folderNames().size() == 3; }));
    EXPECT_EQ(sortedNames(), (std::vector<std::string>{"Desk|Kept", "Desk|Made", "Laptop|Theirs"}));

    run("cd \"$0\" && mv 'Desk|Made' 'Desk|Renamed' && sleep 0.1 && rmdir 'Laptop|Theirs'");
    const std::vector<std::string> expected{"Desk|Kept", "Desk|Renamed"};
    // Waits for the names and not a count, since a rename leaves the number of folders as it was.
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return sortedNames() == expected; }));
    // The scripts make four changes on disk; a bound of three leaves room for two of them arriving
    // in one report.
    EXPECT_GE(changes, 3);
    model->stop();
}

TEST_F(SidebarModelTest, AFolderPlacedBeforeACoverSitsAboveItAsInTheCarousel) {
    const auto older = makeFolder("Desk|Older");
    makeFolder("Desk|Newer");
    model = SidebarModel::make();
    model->start();
    FolderOperations operations(platform::DispatchQueue::makeSerial("t"), "elsewhere");
    // Waited for to its end: the folder shows before its settings are written, and a
    // write still running as the program ends meets a torn-down image writer.
    auto created = std::make_shared<std::atomic<bool>>(false);
    // The callback owns a share of the flag, so the flag outlives this function if need be. The
    // error is not looked at: success shows in the third folder appearing.
    const auto made = operations.createNewFolder(older, [created](platform::ErrorPtr) { *created = true; });
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return *created && folderNames().size() == 3; }));
    // Its key is the older folder's order plus one: directly above it, not first as the
    // newest folder on disk would be.
    const auto names = folderNames();
    // Index of a folder among the three names. If the new folder were missing this would give 3,
    // and 3 + 1 matches no position, so the check below would fail.
    const auto at = [&](const std::filesystem::path& folder) {
        return std::find(names.begin(), names.end(), folder.filename().string()) - names.begin();
    };
    EXPECT_EQ(at(made) + 1, at(older)) << ::testing::PrintToString(names);
    model->stop();
}

// Which rows each section shows, open or folded, in a wide or a narrow window, while
// editing or not (one folder of two is hidden).
TEST_F(SidebarModelTest, SectionsShowTheirRowsOpenOrFolded) {
    makeFolder("Desk|Shown");
    const auto hidden = makeFolder("Desk|Hidden");
    // Hidden before any model exists, so here the state is read when a model is made or started,
    // not followed while it runs.
    FolderInfo::setFolderURLHidden(hidden, true);
    FolderInfo::save();
    struct Case {
        std::string section;
        bool expanded, editing, compact;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"<Settings>", true, false, false, {"<Settings>", "Settings", "Cloud settings"}},
        {"<Settings>", false, false, false, {"<Settings>"}},
        {"<Folders>", true, false, false, {"<Folders>", "New folder", "Desk|Shown", "Recycle Bin"}},
        {"<Folders>", true, true, false, {"<Folders>", "New folder", "Desk|Shown", "Desk|Hidden", "Recycle Bin"}},
        {"<Folders>", false, true, false, {"<Folders>"}},
        {"<Discover>", true, false, false,
         {"<Discover>", "Community", "What's new", "Learn Lumigra", "Lumigra Tools", "Online Help", "Survey"}},
        {"<Discover>", true, false, true, {"<Discover>", "Community", "What's new", "Online Help", "Survey"}},
        {"<Discover>", false, false, false, {"<Discover>"}},
        {"<Connect>", true, false, false,
         {"<Connect>", "Instagram", "TikTok", "Facebook", "Web", "Discord", "Write us"}},
        {"<Connect>", false, true, true, {"<Connect>"}},
    };
    // Folding is remembered between models, so each case sets all three flags itself instead of
    // relying on the defaults.
    for (const auto& c : cases) {
        model = SidebarModel::make();
        model->start();
        // Folders made in the same second order by their paths' hashes: pin the keys.
        OrderingKey::setKey(documents / "Desk|Shown", "1:20260101000000-1:10002");
        // The higher order comes first: 10002 puts the shown folder above the hidden one at 10001,
        // as the editing case expects.
        OrderingKey::setKey(hidden, "1:20260101000000-1:10001");
        model->setEditing(c.editing);
        model->setCompact(c.compact);
        model->setSectionExpanded(c.section, c.expanded);
        EXPECT_EQ(sectionTitles(c.section), c.rows)
            << c.section << " expanded " << c.expanded << " editing " << c.editing << " compact " << c.compact;
        model->stop();
    }
    // The highlight section has no header and cannot fold; with nothing to promote it is
    // there but empty.
    model = SidebarModel::make();
    EXPECT_FALSE(model->setSectionExpanded("<Highlight>", false));
    EXPECT_EQ(model->sections().front().title, "<Highlight>");
    // Cleared after the model was made, so its section must follow the current highlights.
    Highlight::setAllHighlights({});
    EXPECT_TRUE(model->sections().front().rows.empty());
    // The empty list was set through a static call and would otherwise carry over to later tests.
    Highlight::reloadForTesting();
}

TEST_F(SidebarModelTest, FoldedSectionsAreRememberedAndOddStoredEntriesIgnored) {
    model = SidebarModel::make();
    // Refused for true as well as for false, whatever the value asked for.
    EXPECT_FALSE(model->setSectionExpanded("<Highlight>", true));
    ASSERT_TRUE(model->setSectionExpanded("<Connect>", false));
    // A second model, not even started, must find the fold the first one stored.
    model = SidebarModel::make();
    EXPECT_FALSE(model->section("<Connect>")->isExpanded());
    EXPECT_TRUE(model->section("<Folders>")->isExpanded());

    auto& defaults = platform::UserDefaults::standard();
    const auto key = formattedKey(defaults_keys::kSidebarExpandedSections);
    // Replaces the whole stored dictionary with a known section holding a string, an unknown
    // section, and one valid entry.
    defaults.setObject(key, platform::Value(platform::Dictionary{{"<Folders>", platform::Value(std::string("no"))},
                                                                 {"<Nowhere>", platform::Value(false)},
                                                                 {"<Settings>", platform::Value(false)}}));
    model = SidebarModel::make();
    // The string is not read as false; the section falls back to open. The valid entry beside it
    // still counts, so one bad value does not discard the rest.
    EXPECT_TRUE(model->section("<Folders>")->isExpanded());
    EXPECT_FALSE(model->section("<Settings>")->isExpanded());
    EXPECT_EQ(model->section("<Nowhere>"), nullptr);
}

TEST_F(SidebarModelTest, TheCloudRowIsASwitchWhileSyncingIsOffAndItsImageFollowsThePreference) {
    // Must come before the model is made, because the row's type is settled then.
    SyncedFolder::setSyncEnabled(false);
    model = SidebarModel::make();
    auto cloud = model->rowForTitle("Cloud settings");
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->type, SidebarItemType::Switch);
    EXPECT_FALSE(cloud->switchValue);
    // Kept as a copy to compare with once the preference changes.
    const auto offImage = cloud->image;
    SyncedFolder::setSyncEnabled(true);
    // The row is asked for again from the same model, which has to give the new image without
    // being rebuilt.
    EXPECT_NE(model->rowForTitle("Cloud settings")->image, offImage);
    // Made while syncing is on, it is a plain row.
    EXPECT_EQ(SidebarModel::make()->rowForTitle("Cloud settings")->type, SidebarItemType::Normal);
}

}  // namespace
}  // namespace lumigra::library
