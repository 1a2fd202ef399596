/*
 * Runs the layer list edits that register undo and checks that undo and redo bring back the whole
 * drawing, not just the edited field. The fixture builds five layers that differ in pixels and
 * properties, and drawing() captures them in list order for comparison. Other tests compare the
 * events sent to the host, the number of undo steps, and edits that must register nothing. The
 * table tests reuse one canvas for all their cases, so each case has to end with an undo that
 * returns the drawing to its start.
 */
#include "UndoFixture.h"

#include "engine/undo/EngineUndo.h"

namespace {

using lumigra::testing::Rgba;
using lumigra::testing::UndoFixture;
using Event = lumigra::devtools::HostUndoStack::LayerEvent;

// A small drawing: every layer has pixels and properties of its own.
class LayerListUndo : public UndoFixture {
protected:
    // Everything here goes through the plain calls without undo. The undo stack must still be
    // empty afterwards, because later tests check it for emptiness or for an exact number of
    // steps.
    void SetUp() override {
        UndoFixture::SetUp();
        for (uint32_t i = 0; i < 5; ++i) {
            EngineLayer* layer = canvasCreateLayer(canvas, i);
            fill(layer, {0, 0, 0, 0});
            // Boxes are shifted by 3 columns and 2 rows per layer, and the red value and opacity
            // rise with the index, so a layer restored at the wrong place shows up. Layer 4, for
            // example, has its box at (12, 8), red 160 and opacity 0.8.
            paintBox(layer, static_cast<int>(i) * 3, static_cast<int>(i) * 2, 6, 9, {uint8_t(40 * i), 90, 200, 255});
            canvasSetLayerOpacity(canvas, i, 0.2f + 0.15f * static_cast<float>(i));
        }
        // These values give the edits below something to change: unhiding layer 1, for instance,
        // would be no edit at all if it were visible already.
        canvasSetLayerHidden(canvas, 1, true);
        canvasSetLayerCompositingMode(canvas, 2, 13);
        canvasSetLayerAlphaLocked(canvas, 3, true);
        canvasSetLayerGrouped(canvas, 4, true);
    }

    // Everything the undo must bring back, for every layer in order.
    struct LayerState {
        std::vector<uint8_t> pixels;
        bool hidden, alphaLocked, grouped;
        uint32_t mode;
        float opacity;
        // The comparison is exact, floats and pixel bytes included. Comparing the vectors from
        // drawing() also covers the number and order of layers.
        bool operator==(const LayerState&) const = default;
    };
    std::vector<LayerState> drawing() {
        std::vector<LayerState> out;
        for (uint32_t i = 0; i < canvasGetLayerCount(canvas); ++i)
            out.push_back({bytes(canvasGetLayer(canvas, i)), canvasIsLayerHidden(canvas, i),
                           canvasIsLayerAlphaLocked(canvas, i), canvasIsLayerGrouped(canvas, i),
                           canvasGetLayerCompositingMode(canvas, i), canvasGetLayerOpacity(canvas, i)});
        return out;
    }
};

TEST_F(LayerListUndo, EveryListEditUndoesAndRedoesExactly) {
    struct Case {
        const char* name;
        std::function<void(EngineCanvas*)> edit;
    };
    // Indices and values are chosen against the SetUp drawing so that every edit changes it.
    // Merging the group at 4 works because layer 4 is grouped onto layer 3.
    const Case cases[] = {
        {"create", [](EngineCanvas* c) { canvasCreateLayerWithUndo(c, 2); }},
        {"delete", [](EngineCanvas* c) { canvasDeleteLayerWithUndo(c, 3); }},
        {"clear", [](EngineCanvas* c) { canvasClearLayerWithUndo(c, 2); }},
        {"move", [](EngineCanvas* c) { canvasMoveLayerWithUndo(c, 1, 3); }},
        {"copy", [](EngineCanvas* c) { canvasCopyLayerWithUndo(c, 2, 4); }},
        {"merge", [](EngineCanvas* c) { canvasMergeLayersWithUndo(c, 3, 2); }},
        {"merge group", [](EngineCanvas* c) { canvasMergeLayerGroupWithUndo(c, 4); }},
        {"hidden", [](EngineCanvas* c) { canvasSetLayerHiddenWithUndo(c, 1, false); }},
        {"mode", [](EngineCanvas* c) { canvasSetLayerCompositingModeWithUndo(c, 2, 3); }},
        {"opacity", [](EngineCanvas* c) { canvasSetLayerOpacityWithUndo(c, 0, 0.9f); }},
        {"alpha locked", [](EngineCanvas* c) { canvasSetLayerAlphaLockedWithUndo(c, 3, false); }},
        {"grouped", [](EngineCanvas* c) { canvasSetLayerGroupedWithUndo(c, 2, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LayerState> before = drawing();
        c.edit(canvas);
        std::vector<LayerState> after = drawing();
        // An edit that changed nothing would make the undo checks below pass without proving
        // anything.
        ASSERT_NE(after, before);
        ASSERT_TRUE(stack->undo());
        EXPECT_EQ(drawing(), before);
        ASSERT_TRUE(stack->redo());
        EXPECT_EQ(drawing(), after);
        // The second undo runs the command that redo registered, and it also resets the canvas for
        // the next case.
        ASSERT_TRUE(stack->undo());
        EXPECT_EQ(drawing(), before);
        // A group left open by an edit, an undo or a redo would make this count differ from 0.
        EXPECT_EQ(stack->openGroups, 0);
    }
}

TEST_F(LayerListUndo, UndoingTellsTheHostWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(EngineCanvas*)> edit;
        std::vector<Event> onUndo, onRedo;
    };
    // The last number is -1 except for a move, where the two numbers are the source and the
    // target. Moving 1 to 3 is therefore undone as 3 to 1.
    const Case cases[] = {
        {"create", [](EngineCanvas* c) { canvasCreateLayerWithUndo(c, 2); }, {{"deleted", 0, 2, -1}},
         {{"created", 0, 2, -1}}},
        {"move", [](EngineCanvas* c) { canvasMoveLayerWithUndo(c, 1, 3); }, {{"moved", 0, 3, 1}},
         {{"moved", 0, 1, 3}}},
        {"opacity", [](EngineCanvas* c) { canvasSetLayerOpacityWithUndo(c, 0, 0.7f); },
         {{"field", kLayerFieldOpacity, 0, -1}}, {{"field", kLayerFieldOpacity, 0, -1}}},
        {"mode", [](EngineCanvas* c) { canvasSetLayerCompositingModeWithUndo(c, 2, 3); },
         {{"field", kLayerFieldCompositingMode, 2, -1}}, {{"field", kLayerFieldCompositingMode, 2, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(canvas);
        // The edit may have reported events of its own, and only those of the undo are compared.
        stack->events.clear();
        stack->undo();
        EXPECT_EQ(stack->events, c.onUndo);
        stack->events.clear();
        stack->redo();
        // Re-creating a layer also restores its state, which reports each field.
        stack->events.resize(std::min(stack->events.size(), c.onRedo.size()));
        // The shortening above only drops extra events at the end, so a missing one still fails
        // here.
        EXPECT_EQ(stack->events, c.onRedo);
        stack->undo();
    }
}

TEST_F(LayerListUndo, OpacityUndoRestoresTheOldValue) {
    // The undo must return to this value, not to the 0.2 that SetUp gave the layer.
    canvasSetLayerOpacity(canvas, 0, 0.4f);
    canvasSetLayerOpacityWithUndo(canvas, 0, 0.7f);
    EXPECT_EQ(stack->topNames(), std::vector<std::string>{kUndoSetLayerOpacity});
    stack->undo();
    EXPECT_FLOAT_EQ(canvasGetLayerOpacity(canvas, 0), 0.4f);
    stack->redo();
    EXPECT_FLOAT_EQ(canvasGetLayerOpacity(canvas, 0), 0.7f);
}

TEST_F(LayerListUndo, MergingAGroupLeavesOneLayerAtTheBase) {
    canvasSetLayerGrouped(canvas, 3, true);
    canvasSetLayerAlphaLocked(canvas, 3, false);
    std::vector<LayerState> before = drawing();
    canvasMergeLayerGroupWithUndo(canvas, 3);
    EXPECT_EQ(canvasGetLayerCount(canvas), 3u) << "layers 3 and 4 went into layer 2";
    EXPECT_FALSE(canvasIsLayerGrouped(canvas, 2));
    EXPECT_EQ(stack->undoStack.size(), 1u) << "one undo step";
    stack->undo();
    EXPECT_EQ(drawing(), before);
}

TEST_F(LayerListUndo, EditsOfMissingLayersRegisterNothing) {
    canvasDeleteLayerWithUndo(canvas, 9);
    canvasSetLayerHiddenWithUndo(canvas, 9, true);
    canvasMoveLayerWithUndo(canvas, 0, 9);
    canvasCreateLayerWithUndo(canvas, 9);
    // Neither layer 0 nor layer 1 above it is grouped, so there is no group to merge.
    canvasMergeLayerGroupWithUndo(canvas, 0);
    canvasMergeLayerGroupWithUndo(canvas, 2);  // a base with nothing grouped above it
    EXPECT_TRUE(stack->undoStack.empty());
    EXPECT_EQ(canvasGetLayerCount(canvas), 5u);
}

TEST_F(LayerListUndo, WithoutAnUndoCallbackEditsStillHappen) {
    // These callbacks never pass through stack->install, so setting them takes the undo stack away
    // from the canvas.
    EngineCallbacks callbacks = host->drawableCallbacks();
    canvasSetCallbacks(canvas, host.get(), &callbacks);
    canvasDeleteLayerWithUndo(canvas, 0);
    // After the deletion, index 0 is the layer that used to be at index 1.
    canvasSetLayerOpacityWithUndo(canvas, 0, 0.25f);
    canvasRegisterLayerPixelsUndo(canvas, 0, 0, 0, 4, 4);
    EXPECT_EQ(canvasGetLayerCount(canvas), 4u);
    EXPECT_FLOAT_EQ(canvasGetLayerOpacity(canvas, 0), 0.25f);
    EXPECT_TRUE(stack->undoStack.empty());
}

}  // namespace
