// The sidebar's rows: its fixed rows around the user's folders, and the folder rows
// following what another process does to the documents folder.

#include "library/screens/folders/FolderOperations.h"
#include "library/screens/sidebar/SidebarModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace lumigra::library {
namespace {

class SidebarModelTest : public testing::LibraryTest {
protected:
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
    EXPECT_EQ(titles(), (std::vector<std::string>{"Settings", "Cloud settings", "New folder", "Desk|Alpha",
                                                  "Laptop|Sketches", "Recycle Bin", "Community", "Online Help"}));
    model->stop();
}

TEST_F(SidebarModelTest, HiddenFoldersAreListedOnlyWhileEditing) {
    makeFolder("Desk|Shown");
    const auto hidden = makeFolder("Desk|Hidden");
    model = SidebarModel::make();
    model->start();
    FolderOperations(platform::DispatchQueue::makeSerial("t"), "elsewhere").setFolderHidden(hidden, true);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Desk|Shown"}));
    model->setEditing(true);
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
    model->rowsDidChange = [&] { ++changes; };
    model->start();
    ASSERT_EQ(folderNames(), (std::vector<std::string>{"Desk|Kept"}));

    auto run = [&](const std::string& script) {
        const char* argv[] = {"sh", "-c", script.c_str(), documents.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) platform::RunLoop::main().runOnce();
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
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return folderNames().size() == 3; }));
    EXPECT_EQ(sortedNames(), (std::vector<std::string>{"Desk|Kept", "Desk|Made", "Laptop|Theirs"}));

    run("cd \"$0\" && mv 'Desk|Made' 'Desk|Renamed' && sleep 0.1 && rmdir 'Laptop|Theirs'");
    const std::vector<std::string> expected{"Desk|Kept", "Desk|Renamed"};
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return sortedNames() == expected; }));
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
    const auto made = operations.createNewFolder(older, [created](platform::ErrorPtr) { *created = true; });
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return *created && folderNames().size() == 3; }));
    // Its key is the older folder's order plus one: directly above it, not first as the
    // newest folder on disk would be.
    const auto names = folderNames();
    const auto at = [&](const std::filesystem::path& folder) {
        return std::find(names.begin(), names.end(), folder.filename().string()) - names.begin();
    };
    EXPECT_EQ(at(made) + 1, at(older)) << ::testing::PrintToString(names);
    model->stop();
}

}  // namespace
}  // namespace lumigra::library
