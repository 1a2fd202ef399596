// The user's layer structure changes on a drawing shown on a headless canvas: model and
// engine stay in step, the current layer follows the rules, and undo brings layers back
// with their pixels.

#include "documents/support/DocumentTestSupport.h"
#include "documents/support/HeadlessDocumentHost.h"

#include "documents/codec/EnginePixels.h"
#include "engine/layers/EngineLayer.h"

#include <gtest/gtest.h>

#include <any>

namespace lumigra {
namespace {

using testing::HeadlessDocumentHost;

// Runs the user's layer commands on a real document joined to an engine canvas without a window,
// and checks that the two agree afterwards. show() builds a drawing whose layers differ by grey
// level, the test runs commands on the Document, expectInStep() compares the model's list with the
// engine's, and greyOf() reads engine pixels to tell which layer ended up where. The document, its
// host and the canvas are shared by these helpers and taken down by release(), both between
// drawings and at the end of a test.
class LayerOperationsTest : public testing::DocumentTest {
protected:
    // A shown drawing with `count` layers (the paper included); layer i > 0 is painted
    // with a grey of 40 * i so every layer can be told apart.
    void show(std::size_t count) {
        // A test may show several drawings in turn, so the one before is taken down first, and the
        // counter gives each its own file name.
        release();
        document = testing::createSync(folder / ("Layers" + std::to_string(++shown) + ".lmz")).document;
        ASSERT_TRUE(document);
        host = std::make_shared<HeadlessDocumentHost>();
        // The host is set before the canvas is initialized, so the document already has its engine
        // when its layers are put on the canvas.
        document->setEngineHost(host);
        document->initializeCanvas(host->canvas());
        while (document->layers().size() < count) document->insertLayerAtIndex(document->layers().size());
        for (std::size_t i = 1; i < count; ++i) paint(i, static_cast<std::uint8_t>(40 * i));
        // Building the layers also records undo actions; they are dropped so that a test's undo()
        // reaches only its own commands.
        document->undoManager().removeAllActions();
        document->selectLayerAtIndex(count - 1);
    }
    void TearDown() override {
        release();
        testing::DocumentTest::TearDown();
    }
    // The order matters: the canvas is destroyed while the host that owns access to it still
    // exists, then the host is detached and pending operations are waited for, and only then are
    // the pointers dropped. With no document shown it does nothing harmful, so it can be called at
    // any time.
    void release() {
        if (document) {
            document->destroyCanvas(host->canvas());
            document->setEngineHost(nullptr);
            document->waitUntilAllOperationsAreFinished();
        }
        host.reset();
        document.reset();
    }
    // Draws into the engine layer directly, inside the host's synchronized block, and records no
    // undo step here.
    void paint(std::size_t index, std::uint8_t grey) {
        auto image = RasterImage::filled(64, 48, grey, grey, grey);
        host->synchronizeBlock([&] { drawImageIntoEngineLayer(document->layers()[index]->engineLayer, image); });
    }
    // The layers are filled evenly, so the red byte of the first pixel stands for the whole layer.
    // A new layer has no paint and gives 0.
    std::uint8_t greyOf(std::size_t index) {
        EngineLayer* layer = document->layers()[index]->engineLayer;
        return canvasSynchronized(host->canvas(), [&] { return imageWithEngineLayer(layer).rgba[0]; });
    }
    // The model mirrors the engine layer for layer, and the current index is the engine's.
    void expectInStep() {
        EngineCanvas* canvas = host->canvas();
        // Stops at different counts, because the loop below uses the same index on both sides.
        ASSERT_EQ(document->layers().size(), canvasGetLayerCount(canvas));
        for (std::size_t i = 0; i < document->layers().size(); ++i)
            EXPECT_EQ(document->layers()[i]->engineLayer, canvasGetLayer(canvas, static_cast<std::uint32_t>(i))) << i;
        EXPECT_EQ(static_cast<int>(document->layerIndex()), canvasGetCurrentLayerIndex(canvas));
    }
    // Puts the operation into an undo group of its own, so that one undo() takes back exactly one
    // operation.
    void undoStep(const std::function<void()>& operation) {
        auto& undo = document->undoManager();
        undo.beginUndoGrouping();
        operation();
        undo.endUndoGrouping();
    }

    std::shared_ptr<Document> document;
    std::shared_ptr<HeadlessDocumentHost> host;
    int shown = 0;
};

TEST_F(LayerOperationsTest, OperationsKeepModelEngineAndCurrentLayerInStep) {
    struct Case {
        const char* name;
        std::function<void(Document&)> operation;
        std::size_t layers;
        std::size_t current;
        std::vector<std::uint8_t> greys;  // of layers 1… afterwards (0: a new empty layer)
    };
    // Each case starts from the paper and greys 40, 80 and 120, with layer 3 current. Index 4
    // equals the count and appends; 5 is out of range and changes nothing. The layers are opaque,
    // so after a merge the dragged one covers the other: 3 into 1 leaves 120 at place 1. For 1
    // into 3 the target slides down to place 2 when layer 1 goes, and shows 40.
    const std::vector<Case> cases = {
        {"insert on top", [](Document& d) { d.insertLayerAtIndex(4); }, 5, 4, {40, 80, 120, 0}},
        {"insert past the top", [](Document& d) { d.insertLayerAtIndex(5); }, 4, 3, {40, 80, 120}},
        {"delete below current", [](Document& d) { d.deleteLayerAtIndex(1); }, 3, 2, {80, 120}},
        {"delete past the top", [](Document& d) { d.deleteLayerAtIndex(4); }, 4, 3, {40, 80, 120}},
        {"move down", [](Document& d) { d.moveLayerAtIndex(3, 1); }, 4, 1, {120, 40, 80}},
        {"move onto itself", [](Document& d) { d.moveLayerAtIndex(2, 2); }, 4, 3, {40, 80, 120}},
        {"copy", [](Document& d) { d.copyLayerAtIndex(1, 3); }, 5, 3, {40, 80, 40, 120}},
        {"merge 3 into 1", [](Document& d) { d.mergeLayerAtIndex(3, 1); }, 3, 1, {120, 80}},
        {"merge 1 into 3", [](Document& d) { d.mergeLayerAtIndex(1, 3); }, 3, 2, {80, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh drawing for each case, so that no result depends on the one before.
        show(4);
        c.operation(*document);
        expectInStep();
        ASSERT_EQ(document->layers().size(), c.layers);
        EXPECT_EQ(document->layerIndex(), c.current);
        for (std::size_t i = 0; i < c.greys.size(); ++i) EXPECT_EQ(greyOf(i + 1), c.greys[i]) << "layer " << i + 1;
    }
}

TEST_F(LayerOperationsTest, UndoBringsDeletedAndMergedLayersBackWithTheirPixels) {
    show(4);
    // Copies the pointers, not the layers, so the later comparison asks for the same objects and
    // not for equal ones.
    const auto original = document->layers();
    // The greys above the paper go from 40, 80, 120 to 40, 120 by the delete and to a single 120
    // by the merge; the move then puts that layer under the paper.
    undoStep([&] { document->deleteLayerAtIndex(2); });
    undoStep([&] { document->mergeLayerAtIndex(2, 1); });
    undoStep([&] { document->moveLayerAtIndex(1, 0); });
    ASSERT_EQ(document->layers().size(), 2u);

    auto& undo = document->undoManager();
    undo.undo();
    undo.undo();
    undo.undo();
    expectInStep();
    // The same layer objects, in their places, with their own pixels.
    EXPECT_EQ(document->layers(), original);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(greyOf(i), 40 * i);
    EXPECT_TRUE(document->layers()[2]->isDirty());

    // Two redos repeat the delete and the merge but not the move, so the merged layer is back at
    // place 1, and it is still the object that was the merge's target.
    undo.redo();
    undo.redo();
    expectInStep();
    ASSERT_EQ(document->layers().size(), 2u);
    EXPECT_EQ(document->layers()[1], original[1]);
    EXPECT_EQ(document->layerIndex(), 1u);
}

// The merged layer is the lower layer's own object, so its fields after the merge are
// the merge's; undo puts back what each layer was, in the engine and in the model, in
// either direction of the drag.
TEST_F(LayerOperationsTest, UndoingAMergeBringsBackEveryPropertyOfBothLayers) {
    struct Fields {
        std::uint32_t mode;
        float opacity;
        bool hidden, alphaLocked;
    };
    // Mode, opacity and hidden state differ between the two, so an undo that gave one layer the
    // other's values would show up.
    const Fields upperFields{11, 0.4f, false, true}, lowerFields{1, 0.7f, true, true};
    for (auto [from, to] : {std::pair<std::size_t, std::size_t>{2, 1}, {1, 2}}) {
        SCOPED_TRACE(std::to_string(from) + " into " + std::to_string(to));
        show(3);
        EngineCanvas* canvas = host->canvas();
        // Sets the values in the engine first; updateAllFields() then brings the model's Layer up
        // to date from there. The other way round, the model would keep the old values.
        const auto set = [&](std::size_t index, const Fields& f) {
            const auto i = static_cast<std::uint32_t>(index);
            canvasSetLayerCompositingMode(canvas, i, f.mode);
            canvasSetLayerOpacity(canvas, i, f.opacity);
            canvasSetLayerHidden(canvas, i, f.hidden);
            canvasSetLayerAlphaLocked(canvas, i, f.alphaLocked);
            document->layers()[index]->updateAllFields();
        };
        set(from, upperFields);
        set(to, lowerFields);
        undoStep([&] { document->mergeLayerAtIndex(from, to); });
        document->undoManager().undo();
        expectInStep();
        for (auto [index, f] : {std::pair<std::size_t, Fields>{from, upperFields}, {to, lowerFields}}) {
            SCOPED_TRACE("layer " + std::to_string(index));
            const auto i = static_cast<std::uint32_t>(index);
            EXPECT_EQ(canvasGetLayerCompositingMode(canvas, i), f.mode);
            EXPECT_FLOAT_EQ(canvasGetLayerOpacity(canvas, i), f.opacity);
            EXPECT_EQ(layerIsHidden(canvasGetLayer(canvas, i)), f.hidden);
            EXPECT_EQ(layerIsAlphaLocked(canvasGetLayer(canvas, i)), f.alphaLocked);
            const Layer& layer = *document->layers()[index];
            EXPECT_EQ(layer.compositingMode, static_cast<int>(f.mode));
            // The engine counts opacity from 0 to 1 and the model in percent, so 0.4 there is 40
            // here.
            EXPECT_FLOAT_EQ(layer.opacity, f.opacity * 100);
            EXPECT_EQ(layer.hidden, f.hidden);
            EXPECT_EQ(layer.alphaLocked, f.alphaLocked);
        }
        EXPECT_EQ(greyOf(from), 40 * from);
        EXPECT_EQ(greyOf(to), 40 * to);
    }
}

TEST_F(LayerOperationsTest, MergingAGroupPostsOneNotificationPerLayerAndUndoesAsOneStep) {
    show(5);
    // Layers 2, 3 and 4 form the group. Layer 1 stays outside it, directly below, and is the one
    // the group is merged into.
    for (std::size_t i = 2; i < 5; ++i) canvasSetLayerGrouped(host->canvas(), static_cast<std::uint32_t>(i), true);
    for (auto& layer : document->layers()) layer->updateAllFields();
    const auto original = document->layers();

    std::vector<platform::UserInfo> posted;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        DocumentNotification::LayersDidUpdate, document.get(),
        [&](const platform::Notification& n) { posted.push_back(n.userInfo); });
    // Without grouping by event, the single undo step must come from the group merge itself and
    // not from the event loop happening to gather its parts.
    document->undoManager().setGroupsByEvent(false);
    // Index 3 is the middle of the group: naming any one member is meant to take in those above
    // and below it too.
    document->mergeLayerGroupAtIndex(3);
    // Removed before the undo below, so that only the merge's own notifications are counted.
    observer.remove();

    expectInStep();
    ASSERT_EQ(document->layers().size(), 2u);
    EXPECT_EQ(document->layerIndex(), 1u);
    // The group goes from the top down, one notification for each layer removed: first layer 4,
    // last layer 2. The first names no updated layer; the last also names layer 1, which received
    // the result.
    ASSERT_EQ(posted.size(), 3u);
    const auto deleted = [](const platform::UserInfo& info) {
        // Throws if the key is absent or holds another type, so a notification of the wrong shape
        // fails the test here.
        return std::any_cast<std::shared_ptr<Layer>>(info.at(DocumentNotification::kDeletedLayer));
    };
    EXPECT_EQ(deleted(posted[0]), original[4]);
    EXPECT_EQ(deleted(posted[2]), original[2]);
    EXPECT_FALSE(posted[0].count(DocumentNotification::kUpdatedLayer));
    EXPECT_EQ(std::any_cast<std::shared_ptr<Layer>>(posted[2].at(DocumentNotification::kUpdatedLayer)), original[1]);

    // One undo has to bring back all three removed layers, as the same objects and with their own
    // greys.
    document->undoManager().undo();
    expectInStep();
    EXPECT_EQ(document->layers(), original);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(greyOf(i), 40 * i);
}

}  // namespace
}  // namespace lumigra
