#include "canvas/screen/CanvasStickerController.h"

#include "canvas/screen/CanvasViewController.h"

#include "canvas/layers/LayerImages.h"
#include "canvas/stickers/Sticker.h"
#include "canvas/stickers/StickerBarPresenter.h"
#include "canvas/stickers/StickerBarViewController.h"
#include "documents/Document.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/undo/EngineUndo.h"

namespace lumigra {

namespace {

// What the engine names the undo step of a sticker's move, turn or resize.
const char* kTransformStickerAction = "Transform sticker";

}  // namespace

bool CanvasStickerController::importSticker(std::shared_ptr<Sticker> sticker) {
    if (!sticker) return false;
    sticker_ = sticker;
    auto document = screen_.document();
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    if (!canvas || !document) return true;  // placed after the next tool load
    sticker_.reset();
    if (sticker->image().isNull() || sticker->image().pixelWidth() <= 0 || sticker->image().pixelHeight() <= 0) {
        screen_.imports().reportImportFailure("The picture is empty.");
        return false;
    }

    bool placed = false, layerRefused = false;
    auto place = [&] {
        // A sticker already floating goes down first, with its own bar.
        screen_.editing().putStickerIfNeeded();
        if (sticker->wantsLayer()) {
            const std::size_t count = document->layers().size();
            document->insertLayerAtIndex(document->layerIndex() + 1);
            if (document->layers().size() != count + 1) {
                layerRefused = true;
                return;
            }
        }
        screen_.canvasView()->synchronizeBlock([&] {
            placed = LayerImages::addStickerInCanvas(sticker->image(), canvas, true, true);
            if (!placed) return;
            if (sticker->hasSize()) {
                const double scale = screen_.canvasView()->contentScaleFactor();
                ::canvasSetStickerTransform(canvas, float(sticker->center().x * scale), float(sticker->center().y * scale),
                                            float(sticker->size().width * scale), float(sticker->size().height * scale), 0);
            }
            if (sticker->isColored()) ::canvasSetStickerTinted(canvas, true);
        });
    };
    const auto& undoManager = document->undoManager();
    const std::size_t undoSteps = undoManager.undoCount();
    const bool grouped = sticker->wantsLayer() || ::canvasHasSticker(canvas);
    if (grouped) screen_.undoBridge().performInUndoGroup(place);
    else place();
    if (placed) {
        // After the engine work: putting a cut sticker down may report it deleted, which
        // takes its bar away.
        presentStickerBarWithSourceView(nullptr, false, !sticker->isColored(), true);
        return true;
    }
    // Half an import is no import: what it did goes, and cannot be redone.
    if (undoManager.undoCount() != undoSteps || undoManager.groupingLevel() > 0) screen_.undoBridge().rollback(screen_.canvasView().get());
    screen_.imports().reportImportFailure(layerRefused ? "There is no room for more layers in this drawing."
                                     : "The picture could not be placed on the drawing.");
    return false;
}

void CanvasStickerController::importStickerIfNeeded() {
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    if (!sticker_ || !canvas || ::canvasHasSticker(canvas)) return;
    importSticker(sticker_);
}

// ---- the bar

void CanvasStickerController::presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                           bool allowPatternCreation, bool colorMixerHidden,
                                                           bool animated) {
    if (isPresentingStickerBar() || !screen_.isViewLoaded()) return;
    colorMixerHidden_ = colorMixerHidden;
    auto bar = allowPatternCreation ? StickerBarViewController::stickerAndPatternBarViewController()
                                    : StickerBarViewController::stickerBarViewController();
    auto presenter = CanvasChildPresenter::presenter<StickerBarPresenter>(
        screen_.self<CanvasViewController>(), bar, {CanvasPanelKinds::stickerBar}, sourceView);
    screen_.presenters().present(presenter, animated);
}

void CanvasStickerController::presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                           bool allowPatternCreation, bool animated) {
    presentStickerBarWithSourceView(sourceView, allowPatternCreation, true, animated);
}

void CanvasStickerController::presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                           bool animated) {
    presentStickerBarWithSourceView(sourceView, false, animated);
}

void CanvasStickerController::dismissStickerBarAnimated(bool animated) {
    if (!isPresentingStickerBar()) return;
    colorMixerHidden_ = false;
    // The slot empties at once, so a new bar may come while this one slides away.
    screen_.presenters().dismiss(CanvasPanelKinds::stickerBar, {}, animated);
}

void CanvasStickerController::fitSticker() {
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    if (!canvas) return;
    screen_.canvasView()->synchronizeBlock([&] {
        if (!::canvasHasSticker(canvas)) return;
        // Undoable like the sticker's other moves.
        ::canvasRegisterTransformStickerUndo(canvas);
        ::canvasFitSticker(canvas);
    });
}

void CanvasStickerController::cancelSticker() {
    auto document = screen_.document();
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    if (document && canvas) {
        auto& undoManager = document->undoManager();
        // Undoing only the newest step would take back the last move and leave the
        // sticker floating: its moves go first, then the step that made it (with the
        // layer made for it, or the cut it came from).
        while (::canvasHasSticker(canvas) && undoManager.canUndo() &&
               undoManager.undoActionName() == kTransformStickerAction)
            undoManager.undo();
        if (::canvasHasSticker(canvas) && undoManager.canUndo()) undoManager.undo();
    }
    dismissStickerBarAnimated(true);
}

void CanvasStickerController::validateSticker() {
    screen_.editing().putStickerIfNeeded();
    dismissStickerBarAnimated(true);
}

bool CanvasStickerController::isPresentingStickerBar() const {
    return screen_.presenters().isPresenting(CanvasPanelKinds::stickerBar);
}

// ---- engine events

void CanvasStickerController::stickerWasCreated(bool allowPatternCreation) {
    presentStickerBarWithSourceView(nullptr, allowPatternCreation, true);
}

void CanvasStickerController::stickerWasDeleted() { dismissStickerBarAnimated(true); }

}  // namespace lumigra
