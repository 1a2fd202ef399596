// Stickers on the drawing screen: placing a picture as the floating sticker (at once, or
// after the next tool load while there is no canvas), and the sticker bar that fits,
// throws away or puts down whatever sticker floats, however it was made.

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

bool CanvasViewController::importSticker(std::shared_ptr<Sticker> sticker) {
    if (!sticker) return false;
    sticker_ = sticker;
    auto document = this->document();
    EngineCanvas* canvas = canvasView_->canvas();
    if (!canvas || !document) return true;  // placed after the next tool load
    sticker_.reset();
    if (sticker->image().isNull() || sticker->image().pixelWidth() <= 0 || sticker->image().pixelHeight() <= 0) {
        reportImportFailure("The picture is empty.");
        return false;
    }

    bool placed = false, layerRefused = false;
    auto place = [&] {
        // A sticker already floating goes down first, with its own bar.
        putStickerIfNeeded();
        if (sticker->wantsLayer()) {
            const std::size_t count = document->layers().size();
            document->insertLayerAtIndex(document->layerIndex() + 1);
            if (document->layers().size() != count + 1) {
                layerRefused = true;
                return;
            }
        }
        canvasView_->synchronizeBlock([&] {
            placed = LayerImages::addStickerInCanvas(sticker->image(), canvas, true, true);
            if (!placed) return;
            if (sticker->hasSize()) {
                const double scale = canvasView_->contentScaleFactor();
                ::canvasSetStickerTransform(canvas, float(sticker->center().x * scale), float(sticker->center().y * scale),
                                            float(sticker->size().width * scale), float(sticker->size().height * scale), 0);
            }
            if (sticker->isColored()) ::canvasSetStickerTinted(canvas, true);
        });
    };
    const auto& undoManager = document->undoManager();
    const std::size_t undoSteps = undoManager.undoCount();
    const bool grouped = sticker->wantsLayer() || ::canvasHasSticker(canvas);
    if (grouped) performInUndoGroup(place);
    else place();
    if (placed) {
        // After the engine work: putting a cut sticker down may report it deleted, which
        // takes its bar away.
        presentStickerBarWithSourceView(nullptr, false, !sticker->isColored(), true);
        return true;
    }
    // Half an import is no import: what it did goes, and cannot be redone.
    if (undoManager.undoCount() != undoSteps || undoManager.groupingLevel() > 0) rollback(canvasView_.get());
    reportImportFailure(layerRefused ? "There is no room for more layers in this drawing."
                                     : "The picture could not be placed on the drawing.");
    return false;
}

void CanvasViewController::importStickerIfNeeded() {
    EngineCanvas* canvas = canvasView_->canvas();
    if (!sticker_ || !canvas || ::canvasHasSticker(canvas)) return;
    importSticker(sticker_);
}

// ---- the bar

void CanvasViewController::presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                           bool allowPatternCreation, bool colorMixerHidden,
                                                           bool animated) {
    if (stickerBarPresenter || !isViewLoaded()) return;
    colorMixerHidden_ = colorMixerHidden;
    auto bar = allowPatternCreation ? StickerBarViewController::stickerAndPatternBarViewController()
                                    : StickerBarViewController::stickerBarViewController();
    stickerBarPresenter = ChildPresenter::presenterWithPresentingViewController<StickerBarPresenter>(
        self<CanvasViewController>(), bar, sourceView);
    stickerBarPresenter->presentAnimated(animated);
}

void CanvasViewController::presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                           bool allowPatternCreation, bool animated) {
    presentStickerBarWithSourceView(sourceView, allowPatternCreation, true, animated);
}

void CanvasViewController::presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                           bool animated) {
    presentStickerBarWithSourceView(sourceView, false, animated);
}

void CanvasViewController::dismissStickerBarAnimated(bool animated) {
    if (!stickerBarPresenter) return;
    colorMixerHidden_ = false;
    // The slot empties at once, so a new bar may come while this one slides away.
    auto presenter = std::move(stickerBarPresenter);
    stickerBarPresenter.reset();
    presenter->dismissAnimated(animated);
}

void CanvasViewController::fitSticker() {
    EngineCanvas* canvas = canvasView_->canvas();
    if (!canvas) return;
    canvasView_->synchronizeBlock([&] {
        if (!::canvasHasSticker(canvas)) return;
        // Undoable like the sticker's other moves.
        ::canvasRegisterTransformStickerUndo(canvas);
        ::canvasFitSticker(canvas);
    });
}

void CanvasViewController::cancelSticker() {
    auto document = this->document();
    EngineCanvas* canvas = canvasView_->canvas();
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

void CanvasViewController::validateSticker() {
    putStickerIfNeeded();
    dismissStickerBarAnimated(true);
}

}  // namespace lumigra
