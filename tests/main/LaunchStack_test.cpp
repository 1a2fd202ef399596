// What a plain launch shows, as a table over real library folders: the last drawing
// opened, gone or damaged; a narrow-and-tall or a wide window; a library on the device
// or in the synced folder.

#include "main/launch/LaunchStack.h"

#include "documents/support/DocumentTestSupport.h"
#include "library/disk/LibraryLayout.h"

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
        {Last::missing, false, false, Top::library, false}, {Last::missing, false, true, Top::library, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        const fs::path root = folder.path() / ("round" + std::to_string(round++));
        const fs::path documents = root / (c.synced ? "Synced Lumigra" : "Documents");
        const fs::path drawing = library(documents, c.state);
        const auto last = c.state == Last::missing ? std::nullopt : std::optional<fs::path>(drawing);
        const auto stack = LaunchStack::plan(last, c.state, documents, c.narrow);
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
        auto stack = LaunchStack::plan(std::nullopt, Last::missing, documents, true);
        EXPECT_EQ(LaunchStack::name(stack.top), "new drawing");
        EXPECT_EQ(stack.folder, first);
        // A first folder that already holds a drawing: the library shows.
        auto made = testing::createSync(first / "Kept.lmz").document;
        ASSERT_TRUE(made);
        testing::closeSync(made);
        stack = LaunchStack::plan(std::nullopt, Last::missing, documents, true);
        EXPECT_EQ(LaunchStack::name(stack.top), "library");
    }
    // No folder at all (the launch makes the first one before it asks): the library.
    EXPECT_EQ(LaunchStack::plan(std::nullopt, Last::missing, folder.path() / "Nothing", true).top, Top::library);
}

}  // namespace
}  // namespace lumigra
