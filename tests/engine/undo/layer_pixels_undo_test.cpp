/*
 * Checks the pixel snapshots behind stroke undo: what area they cover, how they restore it, and
 * what happens when the saved data is unusable. The fixture installs a pass on one filled layer,
 * strokes register a "Set layer" command, and the tests reach into that command's argument to
 * inspect or damage it. A snapshot lives in a cache block that can be purged from memory and read
 * back from its file, so the tests that tamper with the file first wait until it is written, then
 * purge, then change it.
 */
#include "UndoFixture.h"

#include "engine/cache/CacheData.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

#include <filesystem>

namespace {

using lumigra::testing::Rgba;
using lumigra::testing::UndoFixture;

class LayerPixelsUndo : public UndoFixture {
protected:
    void SetUp() override {
        UndoFixture::SetUp();
        layer = canvasCreateLayer(canvas, 0);
        fill(layer, {0, 0, 40, 255});
        install(strokePassCreate(2, 0));
    }

    // The newest command's "Set layer" argument.
    LayerPixelsArgument& newestSetLayer() {
        // The cast holds only while the newest command is a "Set layer" one, and the stack must
        // not be empty.
        return *static_cast<LayerPixelsArgument*>(stack->undoStack.back().back().argument);
    }

    // Takes rows as the user sees them and flips them for pixel: with 30 rows, top-down row 3
    // becomes 26.
    Rgba at(int x, int topDownY) { return pixel(layer, x, paperHeight - 1 - topDownY); }

    EngineLayer* layer = nullptr;
};

TEST_F(LayerPixelsUndo, StrokeUndoAndRedoRestoreTheLayerByteForByte) {
    std::vector<uint8_t> before = bytes(layer);
    strokeAnL({200, 0, 0, 255});
    std::vector<uint8_t> after = bytes(layer);
    ASSERT_NE(before, after);
    // The L stands the right way up: bar top-left, foot bottom-right, nothing top-right.
    EXPECT_TRUE(lumigra::testing::near(at(5, 3), {200, 0, 0, 255}));
    EXPECT_TRUE(lumigra::testing::near(at(12, 16), {200, 0, 0, 255}));
    EXPECT_TRUE(lumigra::testing::near(at(12, 4), {0, 0, 40, 255}));
    EXPECT_EQ(stack->topNames(), std::vector<std::string>{kUndoSetLayer});

    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(bytes(layer), before);
    ASSERT_TRUE(stack->redo());
    EXPECT_EQ(bytes(layer), after);
    // Undoing once more tests the snapshot that redo took, not the one from the stroke.
    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(bytes(layer), before);
}

TEST_F(LayerPixelsUndo, UndoReportsThePixelsFieldAndMarksTheAreaDirty) {
    strokeAnL({200, 0, 0, 255});
    // Emptying the dirty rectangle first, with -1 for its size, ensures that the values read below
    // come from the undo alone.
    canvas->dirtyRect[0] = canvas->dirtyRect[1] = 0;
    canvas->dirtyRect[2] = canvas->dirtyRect[3] = -1;
    stack->events.clear();
    stack->undo();
    EXPECT_EQ(stack->events, (std::vector<lumigra::devtools::HostUndoStack::LayerEvent>{{"field", kLayerFieldPixels, 0, -1}}));
    // The committed rectangle, grown by the commit's margin, top-down.
    EXPECT_FLOAT_EQ(canvas->dirtyRect[0], 3);
    // The stroke commits 4, 2, 12, 16. A margin of 1 on each side gives 3, 1, 14, 18.
    EXPECT_FLOAT_EQ(canvas->dirtyRect[1], 1);
    EXPECT_FLOAT_EQ(canvas->dirtyRect[2], 14);
    EXPECT_FLOAT_EQ(canvas->dirtyRect[3], 18);
}

TEST_F(LayerPixelsUndo, RectanglesAreClippedToTheLayer) {
    struct Case {
        int32_t x, y, w, h;
        int32_t cx, cy, cw, ch;
    };
    // A 10 by 10 box at (-5, -5) keeps only the 5 by 5 part inside the layer. Boxes wholly
    // outside, or with a negative size, become 0, 0, -1, -1 and get no block.
    for (const Case& c : {Case{-5, -5, 10, 10, 0, 0, 5, 5}, Case{35, 25, 20, 20, 35, 25, 5, 5},
                          Case{50, 0, 4, 4, 0, 0, -1, -1}, Case{0, 0, -1, 3, 0, 0, -1, -1},
                          Case{0, 0, 40, 30, 0, 0, 40, 30}}) {
        canvasRegisterLayerPixelsUndo(canvas, 0, c.x, c.y, c.w, c.h);
        LayerPixelsArgument& a = newestSetLayer();
        EXPECT_EQ((std::array{a.x, a.y, a.w, a.h}), (std::array{c.cx, c.cy, c.cw, c.ch})) << c.x << "," << c.y;
        if (c.cw > 0) {
            ASSERT_NE(a.block, nullptr);
            // Four bytes per pixel and no padding: the 5 by 5 case holds 100 bytes.
            EXPECT_EQ(cacheBlockLength(a.block), static_cast<size_t>(c.cw) * c.ch * 4);
        } else {
            EXPECT_EQ(a.block, nullptr);
        }
    }
}

TEST_F(LayerPixelsUndo, ACommandWithoutPixelsOnlyRegistersItselfAgain) {
    canvasRegisterLayerPixelsUndo(canvas, 0, 0, 0, -1, -1);
    std::vector<uint8_t> before = bytes(layer);
    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(bytes(layer), before);
    ASSERT_EQ(stack->redoStack.size(), 1u);
    // Wrapping one side in a string compares the text of the names, not their addresses.
    EXPECT_EQ(stack->redoStack.back().front().name, std::string(kUndoSetLayer));
}

// Failures of the saved pixels: the undo changes nothing, says so, and the redo it
// leaves behind changes nothing either.
class BrokenSnapshot : public LayerPixelsUndo {
protected:
    // The damage is done between the stroke and its undo. Both undo() and redo() still return true
    // because the commands run, but the painted pixels must stay as they were in `after`.
    void strokeThenBreak(const std::function<void(LayerPixelsArgument&)>& breakIt) {
        strokeAnL({0, 180, 0, 255});
        after = bytes(layer);
        breakIt(newestSetLayer());
        ASSERT_TRUE(stack->undo());
        EXPECT_EQ(bytes(layer), after) << "nothing is restored from a bad snapshot";
        ASSERT_TRUE(stack->redo());
        EXPECT_EQ(bytes(layer), after);
    }
    std::filesystem::path fileOf(LayerPixelsArgument& a) {
        // The block must be written before its file is touched. ASSERT cannot be used in a
        // function that returns a value, so a failed wait is reported and the path is still
        // returned.
        EXPECT_TRUE(cacheBlockWaitUntilWritten(a.block));
        return cacheDataDirectory() / cacheBlockName(a.block);
    }
    std::vector<uint8_t> after;
};

TEST_F(BrokenSnapshot, APurgedSnapshotIsReadBackFromItsFile) {
    std::vector<uint8_t> before = bytes(layer);
    strokeAnL({0, 180, 0, 255});
    std::vector<uint8_t> stroked = bytes(layer);
    // Without this wait the purge might find the block not yet saved, and the count below could
    // not be relied on.
    ASSERT_TRUE(cacheBlockWaitUntilWritten(newestSetLayer().block));
    EXPECT_GE(cacheDataPurge(), 1u);
    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(bytes(layer), before);
    // This purge comes before the redo, whose own snapshot must restore the stroke whether or not
    // it was dropped from memory.
    cacheDataPurge();
    ASSERT_TRUE(stack->redo());
    EXPECT_EQ(bytes(layer), stroked);
}

TEST_F(BrokenSnapshot, AMissingFileRestoresNothing) {
    strokeThenBreak([&](LayerPixelsArgument& a) {
        std::filesystem::path file = fileOf(a);
        // Purging comes before the removal, so that neither memory nor disk can supply the pixels.
        cacheDataPurge();
        std::filesystem::remove(file);
    });
}

TEST_F(BrokenSnapshot, AShortFileRestoresNothing) {
    strokeThenBreak([&](LayerPixelsArgument& a) {
        std::filesystem::path file = fileOf(a);
        cacheDataPurge();
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    });
}

TEST_F(BrokenSnapshot, ABlockShorterThanTheRectangleIsRefused) {
    strokeThenBreak([&](LayerPixelsArgument& a) {
        // The command claims a taller rectangle than its block holds.
        a.h += 4;
        // Moving up by the added rows, but not above 0, keeps the taller rectangle inside the
        // layer, so the block's length is the only thing that does not match.
        a.y = std::max(0, a.y - 4);
    });
}

TEST_F(BrokenSnapshot, ARectangleOutsideTheLayerIsRefused) {
    // Starting at column 38 leaves two columns inside the layer, while the rectangle keeps its
    // much larger width and runs past the edge.
    strokeThenBreak([&](LayerPixelsArgument& a) { a.x = paperWidth - 2; });
}

}  // namespace
