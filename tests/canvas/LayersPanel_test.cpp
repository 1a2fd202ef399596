// The layers panel on a canvas screen: the dock's button opens it, its rows follow the
// document (also through undo), taps select and add layers, drags move and merge, the
// row buttons open the option panels whose rows change the layer, and thumbnails follow
// pixel edits. Renders of the panel are written for a person to look at.

#include "canvas/support/CanvasScreenFixture.h"

#include "canvas/layerspanel/LayerOptionPanels.h"
#include "canvas/layerspanel/LayersLayout.h"
#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/layerspanel/PaperPanels.h"
#include "canvas/screen/CanvasChrome.h"
#include "documents/codec/EnginePixels.h"
#include "engine/drawstate/CanvasGuides.h"
#include "common/ExternalTool.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/render/ViewRenderer.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "ui/screens/toast/ToastViewController.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/undo/EngineUndo.h"
#include "platform/view/presentation/PresentationController.h"

#include <cmath>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

class LayersPanelTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        testing::CanvasScreenTest::SetUp();
        Document::setLastPaperSettings(PaperSettings::settingsWith("320x240x132", "#fff8e8", PaperSettings::kNoGrain));
        showNewDrawing("Panel.lmz");
        window->setFrame(platform::Rect(0, 0, 900, 640));
        window->layoutIfNeeded();
        frames(2);
    }
    std::shared_ptr<LayersViewController> openPanel() {
        screen->chrome().layersButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        frames(30);
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::layers);
        if (!presenter) return nullptr;
        auto panel = std::dynamic_pointer_cast<LayersViewController>(presenter->childViewController());
        panel->presentPanel = [this](const std::shared_ptr<platform::ViewController>& c) { presented.push_back(c); };
        panel->confirmMerge = [this](std::function<void(bool)> answer) { answer(confirmMerges); };
        return panel;
    }
    // The options of the panel's row ROW, opened with the row's settings button.
    std::shared_ptr<OptionPanelViewController> openOptions(LayersViewController& panel, std::size_t row) {
        panel.rowViews()[row]->settingsButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        frames(30);
        return std::dynamic_pointer_cast<OptionPanelViewController>(panel.presentedViewController());
    }
    // Presses the slider near its right end, drags it left and, while it is still held,
    // runs `whileHeld`; then lets go.
    void holdSlider(platform::Slider& slider, const std::function<void()>& whileHeld) {
        slider.layoutIfNeeded();
        auto touch = std::make_shared<platform::Touch>();
        touch->window = window;
        touch->view = slider.self<platform::View>();
        platform::Event event;
        event.allTouches = {touch};
        const platform::Rect frame = slider.bounds();
        auto at = [&](double fraction) {
            return slider.convertPointTo({frame.minX() + frame.width() * fraction, frame.midY()}, nullptr);
        };
        touch->phase = platform::TouchPhase::Began;
        touch->windowLocation = at(0.99);
        slider.touchesBegan({touch}, event);
        for (double fraction : {0.8, 0.5, 0.3}) {
            touch->phase = platform::TouchPhase::Moved;
            touch->windowLocation = at(fraction);
            slider.touchesMoved({touch}, event);
            frames(3);
        }
        frames(20);
        EXPECT_TRUE(slider.isTracking());
        whileHeld();
        touch->phase = platform::TouchPhase::Ended;
        slider.touchesEnded({touch}, event);
        frames(20);
    }
    void paint(std::size_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        auto layer = document->layers()[index];
        RasterImage image = RasterImage::filled(layer->width, layer->height, 0, 0, 0, 0);
        for (int y = image.height / 4; y < image.height * 3 / 4; ++y)
            for (int x = image.width / 6 + int(index) * 20; x < image.width / 2 + int(index) * 20; ++x) {
                auto* p = image.pixel(x, y);
                p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
            }
        document->engineHost()->synchronizeBlock([&] { drawImageIntoEngineLayer(layer->engineLayer, image); });
    }
    // Rows as letters, bottom first: P paper, G guides, N new layer, 1..n layers.
    static std::string describe(const LayersViewController& panel) {
        std::string text;
        for (const auto& row : panel.rows()) {
            if (row.kind == LayerRow::Kind::guides) text += "G";
            else if (row.kind == LayerRow::Kind::newLayer) text += "N";
            else text += row.isPaper() ? "P" : std::to_string(row.layer->indexInCanvas());
        }
        return text;
    }
    void render(const std::string& name) {
        const char* renders = std::getenv("LUMIGRA_ALERT_RENDERS");
        if (!renders) return;
        fs::create_directories(renders);
        EXPECT_TRUE(platform::ViewRenderer::writePNG(*window, QString::fromStdString((fs::path(renders) / name).string()), 1));
    }
    // Waits until the panel's thumbnails are all drawn.
    void settleThumbnails(LayersViewController& panel) {
        testing::pumpUntil([&] { return panel.thumbnails()->pendingCount() == 0; });
        frames(2);
    }
    std::vector<std::shared_ptr<platform::ViewController>> presented;
    bool confirmMerges = true;
};

TEST_F(LayersPanelTest, TheDockButtonOpensThePanelAndItsRowsFollowTheDocument) {
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(describe(*panel), "PG1N");
    ASSERT_EQ(panel->rowViews().size(), 4u);
    EXPECT_TRUE(panel->rowViews()[2]->isSelected());

    // The new-layer row adds a layer above the current one, which becomes current.
    panel->selectRow(3);
    frames(2);
    EXPECT_EQ(document->layers().size(), 3u);
    EXPECT_EQ(describe(*panel), "PG12N");
    paint(1, 220, 60, 40);
    paint(2, 40, 90, 220);
    frames(2);
    // Selecting layer 1 moves the new-layer row above it.
    panel->selectRow(2);
    frames(2);
    EXPECT_EQ(document->layerIndex(), 1u);
    EXPECT_EQ(describe(*panel), "PG1N2");
    settleThumbnails(*panel);
    render("layers-panel.png");

    // Undo from outside the panel (the keyboard) shows in its rows at once.
    document->undoManager().undo();
    frames(2);
    EXPECT_EQ(describe(*panel), "PG1N");

    // The button closes it again; closing saves the drawing.
    screen->chrome().layersButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::layers));
    testing::pumpUntil([&] { return !document->hasUnsavedChanges(); });
    EXPECT_FALSE(document->hasUnsavedChanges());
}

// Rows inserted, deleted or moved slide to their places, each keeping its view; a change
// within a row shows at once.
TEST_F(LayersPanelTest, RowsThatComeGoOrMoveSlideAndOthersChangeInPlace) {
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(describe(*panel), "PG1N");
    const auto layerOneView = panel->rowViews()[2];
    const auto newRowView = panel->rowViews()[3];
    const platform::Rect layerOneBefore = layerOneView->frame();

    // A layer added: the rows below it slide from where they stood, the new row fades in.
    panel->selectRow(3);
    EXPECT_EQ(describe(*panel), "PG12N");
    EXPECT_EQ(panel->rowAnimationCount(), 1);
    EXPECT_EQ(panel->rowViews()[2], layerOneView);
    EXPECT_EQ(panel->rowViews()[4], newRowView);
    EXPECT_LT(panel->rowViews()[3]->layer()->presentation<double>("opacity"), 0.5);
    frames(3);
    const platform::Rect layerOneTarget = panel->layout().frames[2];
    const double midway = layerOneView->layer()->presentation<platform::Point>("position").y - layerOneTarget.height() / 2;
    EXPECT_GT(std::abs(layerOneTarget.minY() - layerOneBefore.minY()), 1.0);
    EXPECT_GT(std::abs(midway - layerOneTarget.minY()), 0.5) << "the row jumped to its place";
    EXPECT_LT(std::abs(midway - layerOneBefore.minY()), std::abs(layerOneTarget.minY() - layerOneBefore.minY()));
    frames(30);
    EXPECT_EQ(panel->rowAnimationCount(), 0);
    for (std::size_t i = 0; i < panel->rowViews().size(); ++i) {
        EXPECT_EQ(panel->rowViews()[i]->frame(), panel->layout().frames[i]) << "row " << i;
        EXPECT_DOUBLE_EQ(panel->rowViews()[i]->alpha(), 1);
    }

    // Another layer chosen: the new-layer row moves, with animation.
    panel->selectRow(2);
    EXPECT_EQ(describe(*panel), "PG1N2");
    EXPECT_EQ(panel->rowAnimationCount(), 1);
    EXPECT_EQ(panel->rowViews()[3], newRowView);
    frames(30);

    // A layer hidden changes its row only: no animation.
    document->layers()[2]->setHidden(true);
    EXPECT_EQ(describe(*panel), "PG1N2");
    EXPECT_EQ(panel->rowAnimationCount(), 0);

    // The current layer deleted: its row fades out and then leaves the panel.
    const auto deletedView = panel->rowViews()[2];
    document->deleteLayerAtIndex(1);
    // The layer below, the paper, has become current.
    EXPECT_EQ(describe(*panel), "PGN1");
    EXPECT_EQ(panel->rowAnimationCount(), 1);
    EXPECT_TRUE(deletedView->superview());
    frames(30);
    EXPECT_EQ(panel->rowAnimationCount(), 0);
    EXPECT_FALSE(deletedView->superview());
    EXPECT_EQ(panel->rowViews().size(), 4u);
}

// A layer clipped to the one below, or let go, is one batch of exactly the rows it
// changes: its own and the row of the group's base, shown anew in place, each keeping its
// view; no row is inserted or deleted, and only the "New layer" row moves, when the
// current layer's group grows over it.
TEST_F(LayersPanelTest, AClippedRowIsABatchOfTheRowsItChanges) {
    document->insertLayerAtIndex(2);
    document->insertLayerAtIndex(3);
    document->selectLayerAtIndex(3);
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(describe(*panel), "PG123N");
    std::vector<LayerRowsBatch> batches;
    panel->didUpdateRows = [&](const LayerRowsBatch& batch) { batches.push_back(batch); };
    auto touched = [&] {
        std::set<std::size_t> rows;
        for (const auto& batch : batches) {
            EXPECT_TRUE(batch.inserted.empty() && batch.deleted.empty());
            rows.insert(batch.reloaded.begin(), batch.reloaded.end());
        }
        return rows;
    };
    auto moves = [&] {
        std::vector<std::pair<std::size_t, std::size_t>> all;
        for (const auto& batch : batches) all.insert(all.end(), batch.moved.begin(), batch.moved.end());
        return all;
    };

    struct Case {
        const char* what;
        std::size_t layer, current;
        bool grouped;
        const char* rowsAfter;
        std::set<std::size_t> reloaded;
        std::vector<std::pair<std::size_t, std::size_t>> moved;
    };
    const std::vector<Case> cases = {
        // Layer 3 (row 4) clipped to layer 2 (row 3), which becomes the group's base.
        {"layer 3 clipped", 3, 3, true, "PG123N", {3, 4}, {}},
        {"layer 3 let go", 3, 3, false, "PG123N", {3, 4}, {}},
        // With layer 1 current, layer 2 clipped to it: the group now reaches over the
        // "New layer" row, which moves above the group and is the only row to move.
        {"layer 2 clipped under the new-layer row", 2, 1, true, "PG12N3", {2, 3}, {{3, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        document->selectLayerAtIndex(c.current);
        frames(30);
        const auto views = panel->rowViews();
        batches.clear();
        document->layers()[c.layer]->setGrouped(c.grouped);
        EXPECT_EQ(describe(*panel), c.rowsAfter);
        EXPECT_EQ(touched(), c.reloaded);
        EXPECT_EQ(moves(), c.moved);
        ASSERT_FALSE(batches.empty());
        EXPECT_TRUE(batches.front().animated) << "the clipped row's gap changes: the rows slide";
        for (const auto& view : views)
            EXPECT_NE(std::find(panel->rowViews().begin(), panel->rowViews().end(), view), panel->rowViews().end())
                << "every row keeps its view";
        frames(30);
        for (std::size_t i = 0; i < panel->rowViews().size(); ++i)
            EXPECT_EQ(panel->rowViews()[i]->frame(), panel->layout().frames[i]) << "row " << i;
    }
    // The rows show the group: the base's lock shows the mask, the clipped row the group.
    const auto& rows = panel->rowViews();
    EXPECT_EQ(rows[2]->imageName(rows[2]->alphaLockButton), "lm20.lock32.mask");
    EXPECT_EQ(rows[3]->imageName(rows[3]->alphaLockButton), "lm20.lock32.group");
    EXPECT_DOUBLE_EQ(panel->layout().frames[2].minY() - panel->layout().frames[3].maxY(), 1) << "a clipped row sits 1 point above";
}

TEST_F(LayersPanelTest, DraggingARowMovesOrMergesAfterConfirmation) {
    document->insertLayerAtIndex(2);
    document->insertLayerAtIndex(3);
    for (std::size_t i = 1; i < 4; ++i) paint(i, std::uint8_t(60 * i), 100, 160);
    document->selectLayerAtIndex(3);
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(describe(*panel), "PG123N");
    auto original = document->layers();
    const auto& frames3 = panel->layout().frames;
    auto upperHalf = [&](std::size_t row) { return platform::Point{20, frames3[row].minY() + 4}; };
    auto lowerHalf = [&](std::size_t row) { return platform::Point{20, frames3[row].maxY() - 4}; };

    // Layer 3 (row 4) dragged onto the lower half of layer 1's row (row 2): a move below.
    ASSERT_TRUE(panel->beginDrag(4));
    EXPECT_EQ(panel->dragMoved(upperHalf(2)), LayerDropOperation::merge);
    EXPECT_TRUE(panel->rowViews()[2]->isMerging());
    EXPECT_EQ(panel->dragMoved(lowerHalf(2)), LayerDropOperation::move);
    EXPECT_FALSE(panel->rowViews()[2]->isMerging());
    panel->endDrag();
    frames(2);
    EXPECT_EQ(document->layers()[1], original[3]);
    EXPECT_EQ(document->layers()[2], original[1]);

    // A merge the user cancels changes nothing; confirmed, the layers become one.
    EXPECT_EQ(describe(*panel), "PG1N23");  // the moved layer became current
    document->selectLayerAtIndex(3);
    frames(2);
    ASSERT_EQ(describe(*panel), "PG123N");
    confirmMerges = false;
    ASSERT_TRUE(panel->beginDrag(3));
    ASSERT_EQ(panel->dragMoved(upperHalf(4)), LayerDropOperation::move);
    ASSERT_EQ(panel->dragMoved(lowerHalf(4)), LayerDropOperation::merge);
    panel->endDrag();
    EXPECT_EQ(document->layers().size(), 4u);
    confirmMerges = true;
    ASSERT_TRUE(panel->beginDrag(3));
    ASSERT_EQ(panel->dragMoved(lowerHalf(4)), LayerDropOperation::merge);
    panel->endDrag();
    frames(2);
    EXPECT_EQ(document->layers().size(), 3u);
    EXPECT_GE(document->layerIndex(), 1u);
    // Paper, guides and new-layer rows are no drag sources.
    EXPECT_FALSE(panel->beginDrag(0));
    EXPECT_FALSE(panel->beginDrag(1));
}

// A row held near the panel's bottom edge scrolls the list under it, and lands where
// the finger is when it lets go; in the middle band nothing scrolls.
TEST_F(LayersPanelTest, HoldingADraggedRowAtTheEdgeScrollsTheList) {
    for (std::size_t i = 2; i <= 40; ++i) document->insertLayerAtIndex(i);
    document->selectLayerAtIndex(40);
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    const auto& scroll = *panel->scrollView();
    const double visible = scroll.bounds().height();
    ASSERT_GT(panel->layout().contentHeight, 3 * visible);
    const double inset = LayersLayout::sectionInset;
    auto contentPoint = [&](double visibleY) { return platform::Point{20, scroll.contentOffset().y + visibleY - inset}; };

    const auto dragged = document->layers()[40];
    auto row = rowIndexOf(panel->rows(), LayerRow::layerRow(dragged));
    ASSERT_TRUE(row);
    ASSERT_TRUE(panel->beginDrag(*row));
    const double start = scroll.contentOffset().y;
    panel->dragMoved(contentPoint(visible / 2));
    frames(10);
    EXPECT_EQ(scroll.contentOffset().y, start);

    // A moment at the edge does nothing yet: a drop aimed near the edge lands there.
    panel->dragMoved(contentPoint(visible - 4));
    frames(6);
    EXPECT_EQ(scroll.contentOffset().y, start);
    frames(40);
    const double scrolled = scroll.contentOffset().y;
    EXPECT_GT(scrolled, start + 300);
    // The layer under the finger now: the dragged one goes just below it.
    auto under = panel->layout().rowAt(contentPoint(visible - 4));
    ASSERT_TRUE(under);
    const auto target = panel->rows()[*under].layer;
    ASSERT_TRUE(target);
    panel->endDrag();
    frames(10);
    EXPECT_EQ(scroll.contentOffset().y, scrolled);  // letting go stops the scrolling
    EXPECT_LE(dragged->indexInCanvas(), 38);
    EXPECT_EQ(dragged->indexInCanvas() + 1, target->indexInCanvas());
}

// The first layer above the paper cannot be clipped to the paper: its clipping switch
// asks for a mask layer below it, which the layer is then clipped to.
TEST_F(LayersPanelTest, ClippingTheFirstLayerInsertsAMaskBelowIt) {
    paint(1, 200, 40, 40);
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    panel->presentPanel = nullptr;  // shown for real, so closing it runs its dismissal
    std::vector<AlertChoice> offered;
    screen->feedback().presentChoices = [&](const std::string&, const std::string&, std::vector<AlertChoice> choices) {
        offered = std::move(choices);
    };
    panel->rowViews()[2]->alphaLockButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    auto transparency = std::dynamic_pointer_cast<OptionPanelViewController>(panel->presentedViewController());
    ASSERT_TRUE(transparency);
    auto clipping = std::dynamic_pointer_cast<SwitchOption>(transparency->options()[1]);
    ASSERT_TRUE(clipping);
    clipping->setEnabled(true);
    clipping->handler(*clipping);
    frames(40);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].title, "Show content");
    offered[1].handler();  // "Hide content": an empty mask
    frames(2);
    ASSERT_EQ(document->layers().size(), 3u);
    EXPECT_TRUE(document->layers()[1]->hidden);
    EXPECT_TRUE(document->layers()[2]->isGrouped());
    EXPECT_EQ(describe(*panel).substr(0, 4), "PG12");
}

TEST_F(LayersPanelTest, RowButtonsOpenOptionPanelsWhoseRowsChangeTheLayer) {
    paint(1, 200, 40, 40);
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    auto row = panel->rowViews()[2];
    auto layer = document->layers()[1];

    row->compositingButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    ASSERT_EQ(presented.size(), 1u);
    auto blend = std::dynamic_pointer_cast<OptionPanelViewController>(presented.back());
    ASSERT_TRUE(blend);
    std::vector<std::string> titles;
    for (const auto& option : blend->options()) titles.push_back(option->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Normal", "Darken", "Brighten", "Overlay", "Soft Light", "Hard Light", "Color"}));
    blend->options()[1]->handler(*blend->options()[1]);
    frames(2);
    EXPECT_EQ(layerGetCompositingMode(layer->engineLayer), 1u);
    EXPECT_EQ(panel->rowViews()[2]->imageName(panel->rowViews()[2]->compositingButton), "lm20.blending.darken.32");

    row = panel->rowViews()[2];
    row->alphaLockButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    auto transparency = std::dynamic_pointer_cast<OptionPanelViewController>(presented.back());
    ASSERT_TRUE(transparency);
    auto lock = std::dynamic_pointer_cast<SwitchOption>(transparency->options()[0]);
    lock->setEnabled(true);
    lock->handler(*lock);
    EXPECT_TRUE(layerIsAlphaLocked(layer->engineLayer));

    // The layer options: opacity as one undo step from where the slider started.
    row = panel->rowViews()[2];
    row->settingsButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    auto options = std::dynamic_pointer_cast<OptionPanelViewController>(presented.back());
    ASSERT_TRUE(options);
    auto opacity = std::dynamic_pointer_cast<SlidableOption>(options->options()[0]);
    ASSERT_TRUE(opacity);
    EXPECT_DOUBLE_EQ(opacity->value(), 100);
    const std::size_t steps = document->undoManager().undoCount();
    LayerActions(document).previewOpacity(1, 20);
    opacity->setValue(50);
    opacity->slider->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(1);
    EXPECT_FLOAT_EQ(layerGetOpacity(layer->engineLayer), 0.5f);
    EXPECT_EQ(document->undoManager().undoCount(), steps + 1);
    document->undoManager().undo();
    EXPECT_FLOAT_EQ(layerGetOpacity(layer->engineLayer), 1.0f);

    // The paper's options are the paper panel; the guides row opens the guides panel.
    panel->rowViews()[0]->settingsButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    auto paper = std::dynamic_pointer_cast<OptionPanelViewController>(presented.back());
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->options().size(), 15u);  // colour and 14 grains
    EXPECT_FALSE(panel->rowViews()[0]->alphaLockButton->isHidden() == false);
    panel->selectRow(1);
    auto guides = std::dynamic_pointer_cast<OptionPanelViewController>(presented.back());
    ASSERT_TRUE(guides);
    EXPECT_EQ(guides->options().size(), 7u);  // scale and six types
}

// Delete in the layer options asks first: the options close (animated) and the alert
// comes once they are gone, over the panel, and confirming it deletes the layer. The
// screens are presented for real here, as in the window.
TEST_F(LayersPanelTest, DeleteInTheLayerOptionsAsksOnceTheOptionsHaveClosed) {
    document->insertLayerAtIndex(2);
    frames(2);
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    panel->presentPanel = nullptr;
    const std::size_t layers = document->layers().size();
    ASSERT_EQ(layers, 3u);

    auto options = openOptions(*panel, 2);
    ASSERT_TRUE(options);
    std::shared_ptr<Option> remove;
    for (const auto& option : options->options())
        if (option->title == "Delete") remove = option;
    ASSERT_TRUE(remove);
    remove->select();
    frames(30);

    auto alert = std::dynamic_pointer_cast<platform::AlertController>(panel->presentedViewController());
    ASSERT_TRUE(alert) << "no alert after the options closed";
    EXPECT_EQ(alert->alertTitle, std::optional<std::string>("Delete layer?"));
    EXPECT_EQ(document->layers().size(), layers);
    std::shared_ptr<platform::AlertAction> confirm;
    for (const auto& action : alert->actions())
        if (action->title == "Delete") confirm = action;
    ASSERT_TRUE(confirm);
    alert->performAction(confirm);
    frames(30);
    EXPECT_EQ(document->layers().size(), layers - 1);
    EXPECT_FALSE(panel->presentedViewController());
}

// Each row of the layer options, picked in the presented panel, changes the layer as one
// undo step, and undoing it puts the layer back as it was.
TEST_F(LayersPanelTest, LayerOptionRowsEachChangeTheLayerAsOneUndoStep) {
    paint(1, 200, 40, 40);
    frames(2);
    const auto painted = layerPixels(1);
    struct Row {
        const char* title;
        std::function<bool()> changed;
    };
    const std::vector<Row> rows = {
        {"Hide", [&] { return document->layers()[1]->hidden && layerIsHidden(document->layers()[1]->engineLayer); }},
        {"Flip Left/Right", [&] { return layerPixels(1) != painted; }},
        {"Duplicate", [&] { return document->layers().size() == 3 && layerPixels(2) == painted; }},
        // Last: it puts the panel away so the layer can be turned on the canvas.
        {"Transform", [&] {
             return ::canvasHasSticker(canvas()) && document->layers()[1]->isEmpty() && screen->stickers().isPresentingStickerBar() &&
                    !screen->presenters().isPresenting(CanvasPanelKinds::layers);
         }},
    };
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    panel->presentPanel = nullptr;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        auto options = openOptions(*panel, 2);
        ASSERT_TRUE(options);
        std::shared_ptr<Option> picked;
        for (const auto& option : options->options()) {
            // A toggle row shows the title of its present value.
            auto toggle = std::dynamic_pointer_cast<TogglableOption>(option);
            const std::string shown =
                toggle ? (toggle->isEnabled() ? toggle->enabledValue : toggle->disabledValue).title : option->title;
            if (shown == row.title) picked = option;
        }
        ASSERT_TRUE(picked);
        const std::size_t steps = document->undoManager().undoCount();
        picked->select();
        frames(30);
        EXPECT_TRUE(row.changed());
        EXPECT_EQ(document->undoManager().undoCount(), steps + 1);
        document->undoManager().undo();
        frames(2);
        EXPECT_EQ(document->layers().size(), 2u);
        EXPECT_FALSE(document->layers()[1]->hidden);
        EXPECT_FALSE(::canvasHasSticker(canvas()));
        EXPECT_EQ(layerPixels(1), painted);
        // An open options panel goes once it has done its row.
        if (panel->presentedViewController()) panel->presentedViewController()->dismissViewControllerAnimated(false);
        frames(2);
    }
}

// Transform lifts the layer onto the canvas as a sticker; turned and put down it is one
// more step, and the drawing saved and opened again holds the moved layer.
TEST_F(LayersPanelTest, ATransformedLayerIsPutDownMovedAndSaved) {
    paint(1, 30, 160, 60);
    frames(2);
    const auto before = layerPixel(1, 80, 120);
    ASSERT_EQ(before[3], 255);
    LayerOptionPanels::transformRequested = nullptr;  // the layer alone, without the panel's screen
    ASSERT_TRUE(LayerActions(document).liftLayerAsSticker(1));
    ASSERT_TRUE(::canvasHasSticker(canvas()));
    EXPECT_TRUE(document->layers()[1]->isEmpty());
    float centre[2], size[2], rotation = 0;
    ::canvasReadStickerTransform(canvas(), centre, size, &rotation);
    // Half a turn about the paper's centre: the band on the left ends up on the right.
    ::canvasRegisterTransformStickerUndo(canvas());
    ::canvasSetStickerTransform(canvas(), centre[0], centre[1], size[0], size[1], float(M_PI));
    screen->stickers().validateSticker();
    frames(2);
    EXPECT_FALSE(::canvasHasSticker(canvas()));
    EXPECT_EQ(layerPixel(1, 80, 120)[3], 0);
    EXPECT_EQ(layerPixel(1, 320 - 1 - 80, 240 - 1 - 120)[3], 255);
    auto reopened = saveCloseAndReopen();
    ASSERT_TRUE(reopened);
    show(reopened);
    EXPECT_EQ(layerPixel(1, 80, 120)[3], 0);
    EXPECT_EQ(layerPixel(1, 320 - 1 - 80, 240 - 1 - 120)[3], 255);
}

// An empty layer cannot be transformed: the options close and a toast says why.
TEST_F(LayersPanelTest, TransformOnAnEmptyLayerIsRefusedWithAToast) {
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    panel->presentPanel = nullptr;
    auto options = openOptions(*panel, 2);
    ASSERT_TRUE(options);
    const std::size_t steps = document->undoManager().undoCount();
    for (const auto& option : options->options())
        if (option->title == "Transform") option->select();
    frames(30);
    auto toast = std::dynamic_pointer_cast<ToastViewController>(screen->presentedViewController());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->title, "Invalid Action");
    EXPECT_EQ(toast->subtitle, std::optional<std::string>("The destination layer is hidden or empty."));
    EXPECT_EQ(document->undoManager().undoCount(), steps);
    EXPECT_FALSE(::canvasHasSticker(canvas()));
}

// While the opacity slider is held the options and the layers panel fade out so the
// canvas shows through; on release they come back and one undo step is left.
TEST_F(LayersPanelTest, HoldingTheOpacitySliderFadesThePanels) {
    paint(1, 200, 40, 40);
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    panel->presentPanel = nullptr;
    auto options = openOptions(*panel, 2);
    ASSERT_TRUE(options);
    auto opacity = std::dynamic_pointer_cast<SlidableOption>(options->options()[0]);
    auto container = options->presentationController()->containerView();
    const std::size_t steps = document->undoManager().undoCount();
    holdSlider(*opacity->slider, [&] {
        EXPECT_LT(container->alpha(), 0.5);
        EXPECT_LT(panel->view()->alpha(), 0.5);
        EXPECT_LT(layerGetOpacity(document->layers()[1]->engineLayer), 0.9f);
    });
    EXPECT_DOUBLE_EQ(container->alpha(), 1);
    EXPECT_DOUBLE_EQ(panel->view()->alpha(), 1);
    EXPECT_EQ(document->undoManager().undoCount(), steps + 1);
    document->undoManager().undo();
    EXPECT_FLOAT_EQ(document->layers()[1]->opacity, 100);
}

// Held, the guides' scale slider lets the guides show through its panel; the screen
// behind the panel stays as it is.
TEST_F(LayersPanelTest, HoldingTheGuidesSliderFadesOnlyItsPanel) {
    PaperPanels::setGuidesType(document, "squares");
    frames(2);
    auto guides = PaperPanels::guidesPanel(document);
    screen->presentViewController(guides, false);
    frames(30);
    auto scale = std::dynamic_pointer_cast<SlidableOption>(guides->options()[0]);
    ASSERT_TRUE(scale);
    auto container = guides->presentationController()->containerView();
    holdSlider(*scale->slider, [&] {
        EXPECT_LT(container->alpha(), 0.5);
        EXPECT_DOUBLE_EQ(screen->view()->alpha(), 1);
    });
    EXPECT_DOUBLE_EQ(container->alpha(), 1);
    guides->dismissViewControllerAnimated(false);
    frames(2);
}

// The panel tells who listens which layer was chosen, its help button opens the layers'
// help, it stays open over a hidden current layer, saying why, and Ctrl+W closes it.
TEST_F(LayersPanelTest, ThePanelTellsTheChoiceHelpsAndStaysOverAHiddenLayer) {
    document->insertLayerAtIndex(2);
    frames(2);
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    std::shared_ptr<Layer> chosen;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        LayersViewController::kDidSelectItemNotification, panel.get(), [&](const platform::Notification& note) {
            if (auto layer = note.info<std::shared_ptr<Layer>>("kLayer")) chosen = *layer;
        });
    panel->selectRow(2);
    EXPECT_EQ(chosen, document->layers()[1]);
    EXPECT_EQ(document->layerIndex(), 1u);

    std::vector<std::string> groups;
    screen->feedback().presentHelpGroup = [&](const std::string& group) { groups.push_back(group); };
    ASSERT_TRUE(panel->helpButton);
    panel->helpButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_EQ(groups, std::vector<std::string>{"canvas.layer"});

    LayerActions(document).setHidden(1, true);
    screen->chrome().layersButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::layers));
    auto toast = std::dynamic_pointer_cast<ToastViewController>(screen->presentedViewController());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->title, "Invalid Action");
    toast->dismissViewControllerAnimated(false);
    // A hidden base of a clipping group may stay hidden: its clipped layers show.
    document->layers()[2]->setGrouped(true);
    frames(2);
    screen->chrome().layersButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::layers));

    // Ctrl+W closes the panel, not the drawing; the next one closes the drawing.
    int closes = 0;
    auto close = screen->closeRequested;
    screen->closeRequested = [&] { ++closes; };
    auto ctrlW = [&] {
        platform::KeyPress press;
        press.characters = press.charactersIgnoringModifiers = "w";
        press.modifierFlags = platform::KeyModifierCommand;
        window->sendKeyPress(press);
        frames(30);
    };
    openPanel();
    ASSERT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::layers));
    ctrlW();
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::layers));
    EXPECT_EQ(closes, 0);
    ctrlW();
    EXPECT_EQ(closes, 1);
    screen->closeRequested = close;
}

// Opening the panel first puts down what is still unfinished on the canvas (here a
// floating picture) into its layer, so the rows show, move and merge what the user sees.
TEST_F(LayersPanelTest, OpeningThePanelPutsDownAFloatingPictureFirst) {
    paint(1, 30, 160, 60);
    frames(2);
    LayerOptionPanels::transformRequested = nullptr;
    ASSERT_TRUE(LayerActions(document).liftLayerAsSticker(1));
    ASSERT_TRUE(document->layers()[1]->isEmpty());
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(::canvasHasSticker(canvas()));
    EXPECT_FALSE(screen->stickers().isPresentingStickerBar());
    EXPECT_FALSE(document->layers()[1]->isEmpty());
    settleThumbnails(*panel);
    // The layer's row shows the paint.
    const QImage image = panel->rowViews()[2]->imageView->image().pixels;
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.pixelColor(image.width() / 3, image.height() / 2).green(), 120);
}

TEST_F(LayersPanelTest, ThumbnailsFollowPixelEdits) {
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    settleThumbnails(*panel);
    const QImage empty = panel->rowViews()[2]->imageView->image().pixels;
    EXPECT_TRUE(empty.isNull());  // an empty layer has no thumbnail
    paint(1, 20, 180, 60);
    panel->reloadData();
    settleThumbnails(*panel);
    const QImage first = panel->rowViews()[2]->imageView->image().pixels;
    ASSERT_FALSE(first.isNull());
    EXPECT_LE(std::max(first.width(), first.height()), 400);
    // The painted band shows in the thumbnail, upright: green in the middle rows.
    const QColor middle = first.pixelColor(first.width() / 3, first.height() / 2);
    EXPECT_GT(middle.green(), 150);
    EXPECT_EQ(first.pixelColor(first.width() / 3, 2).alpha(), 0);
    // Asking again without a change draws nothing new.
    panel->reloadData();
    EXPECT_EQ(panel->thumbnails()->pendingCount(), 0);
    // (A flip would not do: the thumbnail shows the covered box, and the band's box
    // flipped shows the same picture.)
    document->layers()[1]->fillWithColor(0.9, 0.1, 0.1, 1);
    panel->reloadData();
    EXPECT_EQ(panel->thumbnails()->pendingCount(), 1);
    settleThumbnails(*panel);
    const QImage filled = panel->rowViews()[2]->imageView->image().pixels;
    EXPECT_NE(filled, first);
    EXPECT_GT(filled.pixelColor(filled.width() / 2, 2).red(), 200);
}

// The paper's and the guides' panels open scrolled to the current choice, even when it
// is the last of their rows.
TEST_F(LayersPanelTest, PaperAndGuidesPanelsOpenAtTheCurrentChoice) {
    window->setFrame(platform::Rect(0, 0, 1024, 600));
    window->layoutIfNeeded();
    document->setPaperGrain("paper.pattern.school.png");
    PaperPanels::setGuidesType(document, "calligraphic");
    frames(2);
    const std::vector<std::pair<std::string, std::shared_ptr<OptionPanelViewController>>> panels = {
        {"School", PaperPanels::paperPanel(document, document->layers()[0], [](const std::shared_ptr<platform::ViewController>&) {})},
        {"Calligraphic", PaperPanels::guidesPanel(document)}};
    for (const auto& [current, panel] : panels) {
        SCOPED_TRACE(current);
        screen->presentViewController(panel, false);
        frames(30);
        std::shared_ptr<Option> selected;
        for (const auto& option : panel->options())
            if (auto choice = std::dynamic_pointer_cast<SelectableOption>(option); choice && choice->isSelected()) selected = option;
        ASSERT_TRUE(selected);
        EXPECT_EQ(selected->title, current);
        EXPECT_GT(panel->scrollView->contentOffset().y, 0);
        const auto row = selected->view->convertRectTo(selected->view->bounds(), panel->scrollView.get());
        const auto shown = panel->scrollView->bounds();
        // Its row is in sight (the toolkit's count of the rows a panel shows may leave
        // the last one partly under the panel's edge).
        EXPECT_GE(row.origin.y, shown.origin.y);
        EXPECT_LT(row.origin.y + row.size.height / 2, shown.origin.y + shown.size.height);
        panel->dismissViewControllerAnimated(false);
        frames(2);
    }
}

TEST_F(LayersPanelTest, PaperAndGuidesChoicesReachTheEngineAndTheSavedFile) {
    PaperPanels::setGuidesType(document, "squares");
    PaperPanels::previewGuidesScale(document, 1.7);
    PaperPanels::setGuidesScale(document, document->guidesScale(), 2);
    document->setPaperGrain("canvas.paper.png");
    frames(2);
    EXPECT_EQ(std::string(canvasGetGuidesTexture(canvas()) ? canvasGetGuidesTexture(canvas()) : ""), "guides/squares.xml");
    ASSERT_TRUE(testing::saveSync(document));
    auto python = testing::runPython(R"(
import sys, io, zipfile, plistlib, struct
data = open(sys.argv[1], 'rb').read()
n = struct.unpack('<4sII', data[:12])[2]
props = plistlib.loads(zipfile.ZipFile(io.BytesIO(data[12 + n:])).read('/Properties.plist'))
print(props['Guides']['Type'], props['Guides']['Scale'], props['Guides']['Hidden'], props['Paper']['Grain'])
)", testing::shellQuoted(document->fileURL().string()));
    ASSERT_EQ(python.exitCode, 0) << python.output;
    EXPECT_EQ(python.output, "squares 2.0 False canvas.paper.png\n");
    // The scale is one undo step back to where the slider started; the type another.
    auto& undo = document->undoManager();
    undo.undo();  // grain
    undo.undo();  // scale
    EXPECT_DOUBLE_EQ(document->guidesScale(), 1);
    undo.undo();  // type
    EXPECT_EQ(document->guidesType(), GuidesSettings::kNoGuides);
    EXPECT_DOUBLE_EQ(PaperPanels::sliderValueForScale(1), 100.0 / 3);
    EXPECT_DOUBLE_EQ(PaperPanels::sliderValueForScale(0.5), 0);
    EXPECT_DOUBLE_EQ(PaperPanels::scaleForSliderValue(100), 2);
}

}  // namespace
}  // namespace lumigra
