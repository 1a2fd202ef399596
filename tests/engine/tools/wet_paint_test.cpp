/*
 * Follows paint that stays wet: held outside the layer by an open stroke pass or in the colour map
 * until the canvas is dried. The fixture puts a wet-capable fake preset in the stylus slot and
 * relies on the undo fixture's host stack to count, name and replay what drying registers. The
 * later tests change tools while paint is wet and use reference counts to see which preset is
 * still held for drying.
 */
#include "../undo/UndoFixture.h"
#include "FakePresets.h"

#include "engine/tools/CanvasTools.h"
#include "engine/tools/ColorMap.h"
#include "engine/undo/EngineUndo.h"

namespace {

using lumigra::testing::FakePreset;
using lumigra::testing::FakePresets;
using lumigra::testing::UndoFixture;

class WetPaint : public UndoFixture {
protected:
    void SetUp() override {
        UndoFixture::SetUp();
        layer = canvasCreateLayer(canvas, 0);
        fill(layer, {0, 0, 40, 255});
        FakePreset& watercolour = presets.add("watercolour", 1);
        // This is the x, y, width and height that strokeAnL commits. The tests read index 2, the
        // width: 12 means an area is recorded, -1 that it was forgotten.
        const float drawn[4] = {4, 2, 12, 16};
        std::copy(drawn, drawn + 4, watercolour.dirtyRect);
        presets.add("pen");
        canvasSetTool(canvas, "watercolour", kToolSlotStylus);
    }
    void mix() {
        canvasSynchronized(canvas, [] { colorMapMix(1, 0, 0, 1, 0, 8, 8, 16); });
    }
    FakePresets presets;
    EngineLayer* layer = nullptr;
};

TEST_F(WetPaint, StrokesStayWetUntilDriedAndTheDryingUndoes) {
    EXPECT_FALSE(canvasIsWet(canvas));
    install(strokePassCreate(5, 0));
    std::vector<uint8_t> before = bytes(layer);
    // Passing 0 for final leaves the pass open. Type 5 is at least 3, so strokeAnL fills the alpha
    // target too.
    strokeAnL({180, 0, 0, 255}, 0);
    EXPECT_EQ(canvas->strokePass->type, 5) << "a wet stroke keeps its pass open";
    EXPECT_TRUE(canvasIsWet(canvas));
    EXPECT_EQ(bytes(layer), before) << "wet paint is not yet in the layer";
    // Drying is measured against this count, so it does not matter what the stroke itself
    // registered.
    size_t steps = stack->undoStack.size();

    canvasDry(canvas);
    EXPECT_FALSE(canvasIsWet(canvas));
    EXPECT_EQ(canvas->strokePass->type, 0);
    std::vector<uint8_t> dried = bytes(layer);
    EXPECT_NE(dried, before);
    // pixel counts rows from the bottom: 30 - 4 = 26 is top-down row 3, inside the bar of the L.
    EXPECT_TRUE(lumigra::testing::near(pixel(layer, 5, paperHeight - 4), {180, 0, 0, 255}));
    EXPECT_EQ(stack->undoStack.size(), steps + 1) << "drying is one undo step";
    EXPECT_EQ(presets.presets["watercolour"]->dirtyRect[2], -1) << "the drawn area is forgotten";

    stack->undo();
    EXPECT_EQ(bytes(layer), before);
    stack->redo();
    EXPECT_EQ(bytes(layer), dried);
}

TEST_F(WetPaint, DryingRegistersTheColorMapOnlyWhenItHoldsPaint) {
    install(strokePassCreate(5, 0));
    canvasDry(canvas);
    for (const auto& group : stack->undoStack)
        for (const EngineUndoCommand& command : group) EXPECT_STRNE(command.name, kUndoSetColorMap);

    // A stroke with mixing paint commits the colour map along with its pixels.
    install(strokePassCreate(2, 0));
    mix();
    EXPECT_TRUE(canvasIsWet(canvas)) << "paint in the colour map is wet";
    // This stroke is final, so its commit must put both commands in one undo group, the colour map
    // before the layer.
    strokeAnL({180, 0, 0, 255});
    std::vector<std::string> names = stack->topNames();
    EXPECT_EQ(names, (std::vector<std::string>{kUndoSetColorMap, kUndoSetLayer}));

    canvasDry(canvas);
    EXPECT_FALSE(canvasIsWet(canvas));
    names = stack->topNames();
    // Only the presence of the colour map command matters here, as drying may register others
    // beside it.
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(kUndoSetColorMap)), names.end());
    stack->undo();
    EXPECT_FALSE(canvasSynchronized(canvas, [] { return colorMapIsEmpty(); })) << "undoing the drying brings the paint back";
    stack->redo();
    EXPECT_TRUE(canvasSynchronized(canvas, [] { return colorMapIsEmpty(); }));
}

TEST_F(WetPaint, ChangingToolsWhileWetKeepsTheOldToolToDry) {
    install(strokePassCreate(5, 0));
    canvasSetTool(canvas, "pen", kToolSlotStylus);
    FakePreset* watercolour = presets.presets["watercolour"].get();
    EXPECT_EQ(canvas->activeTool, FakePresets::as(watercolour));
    // The stylus slot has given up its reference, so the one left belongs to activeTool and
    // releasing that must bring the count to 0.
    EXPECT_EQ(watercolour->references, 1) << "held as the active tool only";
    canvasReleaseActiveTool(canvas);
    EXPECT_EQ(canvas->activeTool, nullptr);
    EXPECT_EQ(watercolour->references, 0);
    EXPECT_FALSE(canvasIsWet(canvas));
}

TEST_F(WetPaint, AWetCapableToolTakesTheDrawnAreaOver) {
    // No stroke is painted in this test: the area handed over is the one SetUp wrote into
    // watercolour.
    install(strokePassCreate(5, 0));
    FakePreset& gouache = presets.add("gouache", 1);
    canvasSetTool(canvas, "gouache", kToolSlotStylus);
    // Once gouache has the area, the old tool has nothing left to dry, so it is neither kept
    // active nor referenced.
    EXPECT_EQ(canvas->activeTool, nullptr);
    EXPECT_EQ(gouache.dirtyRect[2], 12);
    EXPECT_EQ(presets.presets["watercolour"]->references, 0);
    // Emptying the slot while the paint is still wet keeps the tool active to dry it.
    canvasSetTool(canvas, nullptr, kToolSlotStylus | kToolSlotFinger);
    EXPECT_EQ(canvas->activeTool, FakePresets::as(&gouache));
    canvasReleaseActiveTool(canvas);
    EXPECT_EQ(gouache.references, 0);
}

}  // namespace
