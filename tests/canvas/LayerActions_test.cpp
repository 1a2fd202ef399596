// What the layers panel does to a drawing shown on a canvas: each action changes the
// engine layers and the saved file as expected, is one undo step, and undoing it leaves
// the engine and the saved file exactly as they were. The saved files are read with
// Python's zipfile and plistlib.

#include "canvas/support/CanvasScreenFixture.h"

#include "canvas/layerspanel/LayerActions.h"
#include "canvas/layerspanel/LayerRows.h"
#include "canvas/layerspanel/LayersLayout.h"
#include "common/ExternalTool.h"
#include "documents/codec/EnginePixels.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

// Everything the engine holds of the layers, to compare byte for byte.
struct EngineState {
    std::vector<std::vector<std::uint8_t>> pixels;
    std::vector<std::string> fields;
    int current = -1;
    friend bool operator==(const EngineState&, const EngineState&) = default;
};

// The saved file as a reader that is not ours sees it: one line per layer (mode,
// opacity, hidden, locked, grouped, MD5 of the layer PNG's pixels) and the current index.
constexpr const char* kSavedSummary = R"(
import sys, io, zipfile, plistlib, struct, hashlib, zlib
data = open(sys.argv[1], 'rb').read()
n = struct.unpack('<4sII', data[:12])[2]
z = zipfile.ZipFile(io.BytesIO(data[12 + n:]))
props = plistlib.loads(z.read('/Properties.plist'))
print('current', props['LayerIndex'], 'paper', props['Paper']['Color'], props['Paper']['Grain'],
      'guides', props['Guides']['Type'], props['Guides']['Scale'], props['Guides']['Hidden'])
for layer in props['Layers']:
    name = layer.get('File')
    digest = hashlib.md5(z.read('/' + name)).hexdigest()[:10] if name else '-'
    print(layer['CompositingMode'], layer['Opacity'], layer['Hidden'], layer['AlphaLocked'], layer['Grouped'], digest)
)";

class LayerActionsTest : public testing::CanvasScreenTest {
protected:
    // Paper and three layers, each painted on its left half with its own translucent
    // grey (so a merge makes new pixels), the top one current.
    void showThreeLayers() {
        if (screen) screen->stopRendering();
        // A small paper keeps the many saves quick.
        Document::setLastPaperSettings(PaperSettings::settingsWith("96x64x132", "#ffeedd", PaperSettings::kNoGrain));
        showNewDrawing("Layers" + std::to_string(++shown) + ".lmz");
        while (document->layers().size() < 4) document->insertLayerAtIndex(document->layers().size());
        for (std::size_t i = 1; i < 4; ++i) paint(i, static_cast<std::uint8_t>(50 * i));
        document->selectLayerAtIndex(3);
        frames(1);
        document->undoManager().removeAllActions();
    }
    void paint(std::size_t index, std::uint8_t grey) {
        auto layer = document->layers()[index];
        RasterImage image = RasterImage::filled(layer->width, layer->height, 0, 0, 0, 0);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width / 2; ++x) {
                auto* p = image.pixel(x, y);
                p[0] = p[1] = p[2] = grey;
                p[3] = 160;
            }
        document->engineHost()->synchronizeBlock([&] { drawImageIntoEngineLayer(layer->engineLayer, image); });
    }
    EngineState engineState() {
        EngineState state;
        EngineCanvas* c = canvas();
        canvasSynchronized(c, [&] {
            for (std::uint32_t i = 0; i < canvasGetLayerCount(c); ++i) {
                EngineLayer* layer = canvasGetLayer(c, i);
                std::vector<std::uint8_t> bytes(layerGetPixelByteCount(layer));
                layerReadPixels(layer, 0, 0, int(layerGetPixelWidth(layer)), int(layerGetPixelHeight(layer)), bytes.data());
                state.pixels.push_back(std::move(bytes));
                state.fields.push_back(std::to_string(layerGetCompositingMode(layer)) + " " +
                                       std::to_string(layerGetOpacity(layer)) + " " + std::to_string(layerIsHidden(layer)) +
                                       std::to_string(layerIsAlphaLocked(layer)) + std::to_string(layerIsGrouped(layer)));
            }
            state.current = canvasGetCurrentLayerIndex(c);
        });
        return state;
    }
    std::string savedSummary() {
        EXPECT_TRUE(testing::saveSync(document));
        auto python = testing::runPython(kSavedSummary, testing::shellQuoted(document->fileURL().string()));
        EXPECT_EQ(python.exitCode, 0) << python.output;
        return python.output;
    }
    int shown = 0;
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }
    // The model and the engine agree on the layers and the current one, and the current
    // layer is a drawing layer while there is one.
    void expectValidCurrentLayer() {
        ASSERT_EQ(document->layers().size(), canvasGetLayerCount(canvas()));
        for (std::size_t i = 0; i < document->layers().size(); ++i)
            EXPECT_EQ(document->layers()[i]->engineLayer, canvasGetLayer(canvas(), std::uint32_t(i))) << i;
        EXPECT_EQ(int(document->layerIndex()), canvasGetCurrentLayerIndex(canvas()));
        if (document->layers().size() > 1) EXPECT_GE(document->layerIndex(), 1u);
    }
};

TEST_F(LayerActionsTest, EachActionIsOneUndoStepThatUndoesByteForByte) {
    struct Case {
        const char* name;
        std::function<bool(LayerActions&)> action;
        std::size_t selectFirst;  // the current layer before the action (selecting is no undo step)
        // The saved file afterwards: its "current" line and each layer's line (the digest
        // left out, it is compared by `samePixels`) from the paper up.
        std::string current;
        std::vector<std::string> layers;
        // Which old layer's pixels each saved layer holds ('0'..'3'), '?' for new pixels.
        std::string samePixels;
    };
    const std::vector<Case> cases = {
        {"add above the current layer", [](LayerActions& a) { return a.insertLayer(4); }, 3, "current 4",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False",
          "0 100.0 False False False", "0 100.0 False False False"}, "0123-"},
        {"add above a selected layer", [](LayerActions& a) { return a.insertLayer(2); }, 1, "current 2",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False",
          "0 100.0 False False False", "0 100.0 False False False"}, "01-23"},
        {"drag-move the top layer below the first", [](LayerActions& a) { return a.moveLayer(3, 1); }, 3, "current 1",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False",
          "0 100.0 False False False"}, "0312"},
        {"drag-merge the current layer into the one below", [](LayerActions& a) { return a.mergeLayer(3, 2); }, 3,
         "current 2", {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False"}, "01?"},
        {"drag-merge the current layer into the paper", [](LayerActions& a) { return a.mergeLayer(3, 0); }, 3,
         "current 1", {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False"}, "?12"},
        {"duplicate", [](LayerActions& a) { return a.duplicateLayer(2); }, 3, "current 3",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False",
          "0 100.0 False False False", "0 100.0 False False False"}, "01223"},
        {"flip", [](LayerActions& a) { return a.flipLayer(2); }, 3, "current 3",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False",
          "0 100.0 False False False"}, "01?3"},
        {"clear", [](LayerActions& a) { return a.clearLayer(1); }, 3, "current 3",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False",
          "0 100.0 False False False"}, "0-23"},
        {"delete the current layer", [](LayerActions& a) { return a.deleteLayer(3); }, 3, "current 2",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False"}, "012"},
        {"delete the first layer while current", [](LayerActions& a) { return a.deleteLayer(1); }, 1,
         "current 1", {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False False False"}, "023"},
        {"hide", [](LayerActions& a) { return a.setHidden(2, true); }, 3, "current 3",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 True False False",
          "0 100.0 False False False"}, "0123"},
        {"lock transparency", [](LayerActions& a) { return a.setAlphaLocked(2, true); }, 3, "current 3",
         {"0 100.0 False False False", "0 100.0 False False False", "0 100.0 False True False",
          "0 100.0 False False False"}, "0123"},
        {"opacity after a held slider", [](LayerActions& a) {
             a.previewOpacity(2, 80);
             a.previewOpacity(2, 30);
             return a.setOpacity(2, 50);
         }, 3, "current 3",
         {"0 100.0 False False False", "0 100.0 False False False", "0 50.0 False False False",
          "0 100.0 False False False"}, "0123"},
        {"blend mode multiply", [](LayerActions& a) { return a.setCompositingMode(2, 3); }, 3, "current 3",
         {"0 100.0 False False False", "0 100.0 False False False", "3 100.0 False False False",
          "0 100.0 False False False"}, "0123"},
    };
    // One drawing for every case: each ends by undoing its step, which the case checks
    // leaves the drawing as it found it.
    showThreeLayers();
    LayerActions actions(document);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        actions.select(c.selectFirst);
        frames(1);
        const EngineState before = engineState();
        const auto savedBefore = lines(savedSummary());
        ASSERT_EQ(savedBefore.size(), 5u);
        auto& undo = document->undoManager();
        const std::size_t steps = undo.undoCount();

        ASSERT_TRUE(c.action(actions));
        frames(1);
        EXPECT_EQ(undo.undoCount(), steps + 1);
        expectValidCurrentLayer();
        const auto savedAfter = lines(savedSummary());
        ASSERT_EQ(savedAfter.size(), c.layers.size() + 1);
        EXPECT_EQ(savedAfter[0].substr(0, savedAfter[0].find(" paper")), c.current);
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            const std::string& line = savedAfter[i + 1];
            EXPECT_EQ(line.substr(0, line.rfind(' ')), c.layers[i]) << "layer " << i;
            const std::string digest = line.substr(line.rfind(' ') + 1);
            const char from = c.samePixels[i];
            if (from == '-') EXPECT_EQ(digest, "-") << "layer " << i;
            else if (from == '?') {
                for (std::size_t j = 1; j < savedBefore.size(); ++j)
                    EXPECT_NE(digest, savedBefore[j].substr(savedBefore[j].rfind(' ') + 1)) << "layer " << i;
            } else {
                const std::string& old = savedBefore[std::size_t(from - '0') + 1];
                EXPECT_EQ(digest, old.substr(old.rfind(' ') + 1)) << "layer " << i;
            }
        }

        undo.undo();
        frames(1);
        expectValidCurrentLayer();
        EXPECT_TRUE(engineState() == before);
        EXPECT_EQ(lines(savedSummary()), savedBefore);
        // And redo brings the step back as it was.
        undo.redo();
        frames(1);
        expectValidCurrentLayer();
        EXPECT_EQ(lines(savedSummary()), savedAfter);
        undo.undo();
        frames(1);
        ASSERT_TRUE(engineState() == before);
    }
}

TEST_F(LayerActionsTest, ThePaperAndImpossibleRequestsChangeNothing) {
    showThreeLayers();
    LayerActions a(document);
    const EngineState before = engineState();
    EXPECT_FALSE(a.deleteLayer(0));
    EXPECT_FALSE(a.moveLayer(0, 2));
    EXPECT_FALSE(a.moveLayer(2, 0));
    EXPECT_FALSE(a.mergeLayer(0, 1));
    EXPECT_FALSE(a.flipLayer(0));
    EXPECT_FALSE(a.clearLayer(0));
    EXPECT_FALSE(a.deleteLayer(9));
    EXPECT_FALSE(a.setGrouped(1, true));  // nothing below it but the paper
    EXPECT_FALSE(a.setCompositingMode(2, 24));
    EXPECT_FALSE(a.setCompositingMode(2, 0));  // already its mode
    EXPECT_FALSE(a.setOpacity(2, 100));
    EXPECT_FALSE(a.mergeLayerGroup(2));
    frames(1);
    EXPECT_EQ(document->undoManager().undoCount(), 0u);
    EXPECT_TRUE(engineState() == before);
}

TEST_F(LayerActionsTest, DeletingEveryLayerLeavesThePaperCurrent) {
    showThreeLayers();
    LayerActions a(document);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(a.deleteLayer(document->layerIndex()));
        frames(1);
        expectValidCurrentLayer();
    }
    EXPECT_EQ(document->layers().size(), 1u);
    EXPECT_EQ(document->layerIndex(), 0u);
    for (int i = 0; i < 3; ++i) document->undoManager().undo();
    frames(1);
    expectValidCurrentLayer();
    EXPECT_EQ(document->layers().size(), 4u);
    EXPECT_EQ(document->layerIndex(), 3u);
}

// Rows as letters, bottom first: P paper, G guides, N new layer (with its index), 1..n.
std::string describe(const std::vector<LayerRow>& rows) {
    std::string text;
    for (const auto& row : rows) {
        if (row.kind == LayerRow::Kind::guides) text += "G ";
        else if (row.kind == LayerRow::Kind::newLayer) text += "N" + std::to_string(row.insertIndex) + " ";
        else text += row.isPaper() ? "P " : std::to_string(row.layer->indexInCanvas()) + " ";
    }
    return text;
}

TEST_F(LayerActionsTest, RowsPlaceTheNewLayerRowAboveTheCurrentLayerOrItsClippedRun) {
    showThreeLayers();
    const auto& layers = document->layers();
    EXPECT_EQ(describe(layerRows(layers, 3)), "P G 1 2 3 N4 ");
    EXPECT_EQ(describe(layerRows(layers, 1)), "P G 1 N2 2 3 ");
    EXPECT_EQ(describe(layerRows(layers, 0)), "P G N1 1 2 3 ");
    // Layer 2 clipped to layer 1: a layer added over layer 1 lands above the group.
    layers[2]->grouped = true;
    EXPECT_EQ(describe(layerRows(layers, 1)), "P G 1 2 N3 3 ");
    const auto rows = layerRows(layers, 1);
    EXPECT_EQ(rows[3].gapBelow(), 1);  // layer 2 rests 1 point above the layer it clips to
    EXPECT_EQ(rows[2].gapBelow(), 40);
    // The new-layer row is found again whatever its index; layer rows by their layer.
    EXPECT_EQ(rowIndexOf(layerRows(layers, 3), LayerRow::newLayerRow(0)), 5u);
    EXPECT_EQ(rowIndexOf(rows, LayerRow::layerRow(layers[3])), 5u);
    EXPECT_FALSE(rowIndexOf(rows, LayerRow::layerRow(Layer::layer())));
    EXPECT_FALSE(rows[0].isEditable());
    EXPECT_TRUE(rows[2].isEditable());
}

TEST_F(LayerActionsTest, DragProposalsMergeOverTheNearHalfAndMoveOverTheFarHalf) {
    showThreeLayers();
    // P G 1 2 3 N4 (rows 0..5)
    const auto rows = layerRows(document->layers(), 3);
    using Op = LayerDropOperation;
    struct Case {
        std::size_t dragged, target;
        bool lowerHalf;
        Op expected;
    } cases[] = {
        {3, 4, true, Op::merge},  {3, 4, false, Op::move},  // layer 3 row above
        {4, 3, false, Op::merge}, {4, 3, true, Op::move},   // the row below
        {4, 0, false, Op::merge}, {4, 0, true, Op::merge},  // the paper only merges
        {4, 4, true, Op::move},                              // its own row
        {4, 1, true, Op::forbidden}, {4, 5, true, Op::forbidden},
        {0, 3, true, Op::forbidden}, {1, 3, true, Op::forbidden}, {5, 3, true, Op::forbidden},
        {4, 9, true, Op::cancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerDropProposal(rows, c.dragged, c.target, c.lowerHalf), c.expected)
            << c.dragged << " over " << c.target << (c.lowerHalf ? " lower" : " upper");
}

// The rows stack from the top layer down with a line in each gap; a short stack rests at
// the bottom of the panel.
TEST_F(LayerActionsTest, RowsStackDownFromTheTopWithALineInEachGap) {
    showThreeLayers();
    const auto& layers = document->layers();
    constexpr double width = 160, side = 160;
    // P G 1 2 3 N4 in a list far taller than the rows.
    auto layout = LayersLayout::layout(layerRows(layers, 3), width, 5000, side);
    ASSERT_EQ(layout.frames.size(), 6u);
    EXPECT_DOUBLE_EQ(layout.contentHeight, 5000);
    EXPECT_DOUBLE_EQ(layout.frames[0].maxY(), 5000);  // the paper last, at the bottom
    // The new-layer row (54 high, at the top) starts half a gap above the running top,
    // and its line lies on its top edge.
    const platform::Rect top = layout.frames[5];
    EXPECT_DOUBLE_EQ(top.height(), 54);
    EXPECT_DOUBLE_EQ(layout.separatorFrame(5, 200).minY(), top.minY());
    // Layer 3 below it: its line lies half of the 40-point gap above it.
    EXPECT_DOUBLE_EQ(layout.frames[4].minY() - layout.separatorFrame(4, 200).minY(), 20);
    // Lines run across the whole list, insets included, one point high.
    EXPECT_DOUBLE_EQ(layout.separatorFrame(4, 200).minX(), -LayersLayout::sectionInset);
    EXPECT_DOUBLE_EQ(layout.separatorFrame(4, 200).width(), 200);
    EXPECT_DOUBLE_EQ(layout.separatorFrame(4, 200).height(), 1);
    // The guides row has its line exactly on its top edge.
    EXPECT_DOUBLE_EQ(layout.separatorFrame(1, 200).minY(), layout.frames[1].minY());

    // Layer 2 clipped to layer 1: it rests 1 point above layer 1's row, and layer 1's line
    // lies in the middle of that gap.
    layers[2]->grouped = true;
    layout = LayersLayout::layout(layerRows(layers, 3), width, 0, side);
    const auto clippedRow = *rowIndexOf(layerRows(layers, 3), LayerRow::layerRow(layers[2]));
    const auto baseRow = *rowIndexOf(layerRows(layers, 3), LayerRow::layerRow(layers[1]));
    EXPECT_DOUBLE_EQ(layout.frames[baseRow].minY() - layout.frames[clippedRow].maxY(), 1);
    EXPECT_DOUBLE_EQ(layout.separatorFrame(baseRow, 200).minY(), layout.frames[baseRow].minY() - 0.5);
    layers[2]->grouped = false;

    // The paper and one layer: the top row's line lies 20 points above it.
    while (layers.size() > 2) document->deleteLayerAtIndex(layers.size() - 1);
    layout = LayersLayout::layout(layerRows(layers, 1), width, 5000, side);
    const auto layerRow = *rowIndexOf(layerRows(layers, 1), LayerRow::layerRow(layers[1]));
    EXPECT_DOUBLE_EQ(layout.frames[0].maxY(), 5000);
    EXPECT_DOUBLE_EQ(layout.frames[layerRow].minY() - layout.separatorFrame(layerRow, 200).minY(), 20);
}

}  // namespace
}  // namespace lumigra
