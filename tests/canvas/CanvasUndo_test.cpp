// The undo bridge: engine commands on the document's undo manager, the undo, redo and
// rollback actions, and the operation's ownership of its command.

#include "canvas/support/CanvasScreenFixture.h"

#include "canvas/undo/UndoOperation.h"
#include "documents/model/LayerEdits.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

struct Counted {
    EngineCanvas* canvas = nullptr;
    int* frees;
    int* performs;
    EngineCanvas** seen;
};

void performCounted(void* argument) {
    auto* c = static_cast<Counted*>(argument);
    ++*c->performs;
    *c->seen = c->canvas;
}
void freeCounted(void* argument) {
    auto* c = static_cast<Counted*>(argument);
    ++*c->frees;
    delete c;
}
int nullPerforms = 0;
void performNull(void* argument) {
    EXPECT_EQ(argument, nullptr);
    ++nullPerforms;
}

TEST(UndoOperationTest, OwnsItsCommandAndFreesItOnce) {
    int frees = 0, performs = 0;
    EngineCanvas* seen = nullptr;
    auto* canvas = reinterpret_cast<EngineCanvas*>(0x1234);
    {
        auto op = UndoOperation::operationWithFunction(&performCounted, &freeCounted,
                                                       new Counted{nullptr, &frees, &performs, &seen}, "Set layer");
        EXPECT_EQ(op->name(), "Set layer");
        op->performOnCanvas(canvas);
        // The command acts on the canvas alive when it runs.
        EXPECT_EQ(seen, canvas);
        EXPECT_EQ(frees, 0);
    }
    EXPECT_EQ(performs, 1);
    EXPECT_EQ(frees, 1);
    // Never performed: still freed, exactly once.
    { UndoOperation::operationWithFunction(&performCounted, &freeCounted, new Counted{nullptr, &frees, &performs, &seen}, ""); }
    EXPECT_EQ(frees, 2);
    EXPECT_EQ(performs, 1);
    // A command without argument runs without a canvas being stored anywhere.
    UndoOperation::operationWithFunction(&performNull, nullptr, nullptr, "")->performOnCanvas(canvas);
    EXPECT_EQ(nullPerforms, 1);
}

class CanvasUndoTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        showNewDrawing("Undo.lmz");
    }
    // Opacity of the drawing layer as the engine holds it.
    float engineOpacity() { return canvasGetLayerOpacity(canvas(), 1); }
};

TEST_F(CanvasUndoTest, UndoAndRedoGoThroughTheDocumentsUndoManager) {
    canvasSetLayerFieldWithUndo(canvas(), 1, 4, 0.25f);
    frames(1);
    EXPECT_EQ(document->undoManager().undoActionName(), "Set layer opacity");
    screen->undoBridge().undo(screen.get());
    EXPECT_FLOAT_EQ(engineOpacity(), 1.0f);
    EXPECT_EQ(document->layers()[1]->opacity, 100.0f);  // mirrored back through the layer callback
    EXPECT_EQ(sounds.back(), "swipe 01 low");
    EXPECT_EQ(toasts.back(), "Undo");
    screen->undoBridge().redo(screen.get());
    EXPECT_FLOAT_EQ(engineOpacity(), 0.25f);
    EXPECT_EQ(toasts.back(), "Redo");

    // Nothing left to redo: the "Nope" sound and toast, and nothing changes.
    screen->undoBridge().redo(screen.get());
    EXPECT_EQ(sounds.back(), "nope02");
    EXPECT_EQ(toasts.back(), "Nope");
    EXPECT_FLOAT_EQ(engineOpacity(), 0.25f);
}

TEST_F(CanvasUndoTest, UndoWithAnEmptyStackSaysNope) {
    ASSERT_FALSE(document->undoManager().canUndo());
    screen->undoBridge().undo(screen.get());
    EXPECT_EQ(sounds, std::vector<std::string>{"nope02"});
    EXPECT_EQ(toasts, std::vector<std::string>{"Nope"});
}

TEST_F(CanvasUndoTest, RollbackInsideAGroupClosesItAndLeavesNothingToRedo) {
    auto& undoManager = document->undoManager();
    undoManager.beginUndoGrouping();
    undoManager.beginUndoGrouping();
    canvasSetLayerFieldWithUndo(canvas(), 1, 5, 1);
    ASSERT_EQ(undoManager.groupingLevel(), 2);
    screen->undoBridge().rollback(screen->canvasView().get());
    EXPECT_FALSE(canvasIsLayerHidden(canvas(), 1));
    frames(1);
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    EXPECT_FALSE(undoManager.canRedo());
    screen->undoBridge().redo(screen.get());
    EXPECT_EQ(toasts.back(), "Nope");
}

TEST_F(CanvasUndoTest, AGroupEndedByARollbackIsNotEndedTwice) {
    // An edit inside one undo group that the engine abandons: the rollback closes the
    // group, and the caller's own close must not close another (or throw).
    auto& undoManager = document->undoManager();
    EXPECT_NO_THROW(screen->undoBridge().performInUndoGroup([&] {
        canvasSetLayerFieldWithUndo(canvas(), 1, 5, 1);
        screen->undoBridge().rollback(screen->canvasView().get());
    }));
    frames(1);
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    EXPECT_FALSE(canvasIsLayerHidden(canvas(), 1));
    // Without a rollback the group closes normally and undoes as one step.
    screen->undoBridge().performInUndoGroup([&] {
        canvasSetLayerFieldWithUndo(canvas(), 1, 5, 1);
        canvasSetLayerFieldWithUndo(canvas(), 1, 4, 0.5f);
    });
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    screen->undoBridge().undo(screen.get());
    EXPECT_FALSE(canvasIsLayerHidden(canvas(), 1));
    EXPECT_FLOAT_EQ(engineOpacity(), 1.0f);
}

TEST_F(CanvasUndoTest, AStrokeRolledBackCannotBeRedone) {
    const auto before = layerPixels(1);
    stroke({{30, 60}, {60, 60}, {90, 60}});
    ASSERT_NE(layerPixels(1), before);
    screen->undoBridge().rollback(screen->canvasView().get());
    frames(1);
    EXPECT_EQ(layerPixels(1), before);
    EXPECT_FALSE(document->undoManager().canRedo());
}

TEST_F(CanvasUndoTest, UndoAfterTheCanvasWasRebuiltActsOnTheNewCanvas) {
    document->layers()[1]->setOpacity(50);
    frames(1);
    screen->stopRendering();  // the app went to the background
    EXPECT_EQ(canvas(), nullptr);
    EXPECT_EQ(document->layers()[1]->opacity, 50.0f);
    screen->startRendering();
    frames(2);
    ASSERT_NE(canvas(), nullptr);
    EXPECT_FLOAT_EQ(engineOpacity(), 0.5f);
    screen->undoBridge().undo(screen.get());
    EXPECT_FLOAT_EQ(engineOpacity(), 1.0f);
    EXPECT_EQ(document->layers()[1]->opacity, 100.0f);
}

TEST_F(CanvasUndoTest, ActionsFromOthersWaitWhileTheCanvasIsBusy) {
    canvasSetLayerFieldWithUndo(canvas(), 1, 5, 1);
    frames(1);
    // A finger down that has not become anything yet: the canvas is not idle.
    auto touch = std::make_shared<platform::Touch>();
    touch->window = window;
    touch->view = screen->canvasView();
    touch->windowLocation = {50, 50};
    platform::Event event;
    screen->canvasView()->touchesBegan({touch}, event);
    touch->phase = platform::TouchPhase::Moved;
    touch->windowLocation = {70, 50};
    screen->canvasView()->touchesMoved({touch}, event);
    frames(1);
    ASSERT_FALSE(screen->canvasView()->isIdle());
    int button = 0;
    EXPECT_FALSE(screen->canSenderInteract(&button));
    screen->undoBridge().undo(&button);
    EXPECT_TRUE(canvasIsLayerHidden(canvas(), 1));
    // The engine's own gesture (the view as sender) always acts.
    EXPECT_TRUE(screen->canSenderInteract(screen->canvasView().get()));
}

}  // namespace
}  // namespace lumigra
