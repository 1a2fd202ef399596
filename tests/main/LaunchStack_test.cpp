// What a plain launch shows, as a table over real library folders: the last drawing
// opened, gone or damaged; the folder opened last; a narrow-and-tall or a wide window; a
// library on the device or in the synced folder. Then the library's part of each stack
// as the root split view gets it.

#include "main/launch/LaunchStack.h"

#include "documents/support/DocumentTestSupport.h"
#include "library/disk/LibraryLayout.h"
#include "library/screens/root/FolderStandInViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "platform/view/navigation/NavigationController.h"
#include "tests/common/QtApplication.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lumigra {
namespace {

namespace fs = std::filesystem;
using Last = LaunchStack::LastDrawing;
using Top = LaunchStack::Top;

class LaunchStackTest : public testing::DocumentTest {
protected:
    // A library at `documents` with a first folder holding the last drawing and a
    // second, empty folder; a damaged last drawing is a file of the drawing's type that
    // holds no drawing.
    fs::path library(const fs::path& documents, Last state) {
        const fs::path holding = documents / "A drawings", empty = documents / "B empty";
        fs::create_directories(holding);
        fs::create_directories(empty);
        const fs::path drawing = holding / "Last.lmz";
        if (state == Last::opened) {
            auto made = testing::createSync(drawing).document;
            EXPECT_TRUE(made);
            if (made) testing::closeSync(made);
        } else if (state == Last::damaged) {
            std::ofstream(drawing) << "not a drawing";
        }
        return drawing;
    }
};

TEST_F(LaunchStackTest, EachLastDrawingAndWindowGivesItsStack) {
    struct Case {
        Last state;
        bool narrow, synced;
        Top top;
        bool onDrawingsFolder;  // the folder shown is the last drawing's
    };
    const Case cases[] = {
        {Last::opened, false, false, Top::canvas, true},   {Last::opened, true, false, Top::canvas, true},
        {Last::opened, false, true, Top::canvas, true},    {Last::opened, true, true, Top::canvas, true},
        {Last::damaged, false, false, Top::files, true},   {Last::damaged, true, false, Top::files, true},
        {Last::damaged, false, true, Top::files, true},    {Last::damaged, true, true, Top::files, true},
        {Last::missing, false, false, Top::files, false},  {Last::missing, false, true, Top::files, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        const fs::path root = folder.path() / ("round" + std::to_string(round++));
        const fs::path documents = root / (c.synced ? "Synced Lumigra" : "Documents");
        const fs::path drawing = library(documents, c.state);
        const auto last = c.state == Last::missing ? std::nullopt : std::optional<fs::path>(drawing);
        const auto stack = LaunchStack::plan(last, c.state, std::nullopt, documents, c.narrow);
        SCOPED_TRACE(LaunchStack::name(c.top) + (c.narrow ? " narrow" : " wide") + (c.synced ? " synced" : " local"));
        EXPECT_EQ(LaunchStack::name(stack.top), LaunchStack::name(c.top));
        if (c.onDrawingsFolder) EXPECT_EQ(stack.folder, drawing.parent_path());
        EXPECT_EQ(stack.drawing.has_value(), c.top == Top::canvas);
        if (stack.drawing) EXPECT_EQ(*stack.drawing, drawing);
    }
}

TEST_F(LaunchStackTest, WithoutALastDrawingANarrowWindowStartsANewDrawingInAnEmptyFirstFolder) {
    for (const bool synced : {false, true}) {
        const fs::path documents = folder.path() / (synced ? "Synced Lumigra" : "Documents");
        const fs::path first = documents / "Sketches";
        fs::create_directories(first);
        auto stack = LaunchStack::plan(std::nullopt, Last::missing, std::nullopt, documents, true);
        EXPECT_EQ(LaunchStack::name(stack.top), "new drawing");
        EXPECT_EQ(stack.folder, first);
        // A first folder that already holds a drawing: its drawings show.
        auto made = testing::createSync(first / "Kept.lmz").document;
        ASSERT_TRUE(made);
        testing::closeSync(made);
        stack = LaunchStack::plan(std::nullopt, Last::missing, std::nullopt, documents, true);
        EXPECT_EQ(LaunchStack::name(stack.top), "files");
    }
    // No folder at all (the launch makes the first one before it asks): the library.
    EXPECT_EQ(LaunchStack::plan(std::nullopt, Last::missing, std::nullopt, folder.path() / "Nothing", true).top, Top::library);
}

// The folder opened last is where a launch without a last drawing lands; the last
// drawing's own folder wins over it, and a folder gone since falls back to the first.
TEST_F(LaunchStackTest, TheFolderOpenedLastComesBackWithoutALastDrawing) {
    const fs::path documents = folder.path() / "Documents";
    const fs::path drawing = library(documents, Last::opened);
    const fs::path holding = drawing.parent_path(), empty = documents / "B empty";
    struct Case {
        const char* name;
        std::optional<fs::path> last;
        Last state;
        std::optional<fs::path> lastFolder;
        bool narrow;
        Top top;
        fs::path folder;
    };
    const Case cases[] = {
        {"last folder, wide", std::nullopt, Last::missing, empty, false, Top::files, empty},
        {"last folder empty, narrow", std::nullopt, Last::missing, empty, true, Top::newDrawing, empty},
        // The first folder, whichever of the two the order puts first.
        {"last folder gone", std::nullopt, Last::missing, documents / "Gone", false, Top::files, {}},
        {"last drawing elsewhere", drawing, Last::opened, empty, false, Top::canvas, holding},
        {"damaged drawing elsewhere", drawing, Last::damaged, empty, false, Top::files, holding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stack = LaunchStack::plan(c.last, c.state, c.lastFolder, documents, c.narrow);
        EXPECT_EQ(LaunchStack::name(stack.top), LaunchStack::name(c.top));
        if (c.folder.empty()) EXPECT_TRUE(stack.folder == holding || stack.folder == empty);
        else EXPECT_EQ(stack.folder, c.folder);
    }
}

TEST_F(LaunchStackTest, TheRootGetsTheLibraryPartOfTheStack) {
    testing::ensureQtApplication();
    library::RootSplitViewController::setFolderScreenFactory(nullptr);
    const fs::path documents = folder.path() / "Documents";
    const fs::path drawing = library(documents, Last::opened);
    const fs::path holding = drawing.parent_path(), empty = documents / "B empty";
    struct Case {
        LaunchStack stack;
        const char* screens;
    };
    const Case cases[] = {
        {{Top::canvas, holding, drawing}, "FoldersViewController"},
        {{Top::files, empty, std::nullopt}, "FoldersViewController FolderStandInViewController"},
        {{Top::newDrawing, empty, std::nullopt}, "FoldersViewController"},
        {{Top::library, std::nullopt, std::nullopt}, "FoldersViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LaunchStack::name(c.stack.top));
        // The library keeps whatever folder it was made with until the launch decides.
        auto root = library::RootSplitViewController::create(holding);
        c.stack.present(*root);
        std::string names;
        for (const auto& screen : root->navigation()->viewControllers())
            names += (names.empty() ? "" : " ") + screen->className();
        EXPECT_EQ(names, c.screens);
        if (auto shown = std::dynamic_pointer_cast<library::FolderStandInViewController>(root->navigation()->topViewController()))
            EXPECT_EQ(shown->folderURL(), c.stack.folder);
    }
}

}  // namespace
}  // namespace lumigra
