// Edit commands of the drawing screen: drying, putting down a floating sticker,
// erasing the current layer, clipping masks, cut pixels to the pasteboard, and closing
// with the save reported.

#include "canvas/screen/CanvasViewController.h"

#include "documents/Document.h"
#include "engine/layers/EngineLayer.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/tools/CanvasTools.h"
#include "engine/undo/EngineUndo.h"
#include "platform/foundation/Log.h"

#include <cmath>
#include <cstring>

namespace lumigra {

bool CanvasViewController::dryCanvasIfNeeded() {
    EngineCanvas* canvas = canvasView_->canvas();
    if (!canvas) return false;
    bool dried = false;
    CanvasView::classSynchronizeBlock([&] {
        if (!canvasIsWet(canvas)) return;
        canvasDry(canvas);
        dried = true;
    });
    return dried;
}

bool CanvasViewController::putStickerIfNeeded() {
    EngineCanvas* canvas = canvasView_->canvas();
    if (!canvas) return false;
    bool put = false;
    CanvasView::classSynchronizeBlock([&] {
        if (!::canvasHasSticker(canvas)) return;
        ::canvasPutDownSticker(canvas);
        put = true;
    });
    if (put) dismissStickerBarAnimated(true);
    return put;
}

void CanvasViewController::eraseCurrentLayer() {
    EngineCanvas* canvas = canvasView_->canvas();
    auto document = this->document();
    if (!canvas || !document) return;
    canvasView_->synchronizeBlock([&] {
        const int index = canvasGetCurrentLayerIndex(canvas);
        if (index < 0) return;
        if (!::canvasHasSticker(canvas)) {
            ::canvasClearLayerWithUndo(canvas, uint32_t(index));
            return;
        }
        // The floating sticker is thrown away, not stamped, in the same undo step.
        performInUndoGroup([&] {
            ::canvasRemoveStickerWithUndo(canvas);
            ::canvasClearLayerWithUndo(canvas, uint32_t(index));
        });
    });
    if (!::canvasHasSticker(canvas)) dismissStickerBarAnimated(true);
}

void CanvasViewController::presentClippingMaskInsertionAtIndex(std::size_t index) {
    std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
    auto add = [weak, index](bool empty) {
        return [weak, index, empty] {
            if (auto screen = weak.lock()) screen->addClippingMaskAtIndex(index, empty);
        };
    };
    presentChoices("New mask", "Choose if you want the mask to show or hide the content of the current layer.",
                   {{"Show content", AlertChoice::Style::normal, true, add(false)},
                    {"Hide content", AlertChoice::Style::cancel, false, add(true)}});
}

void CanvasViewController::addClippingMaskAtIndex(std::size_t index, bool empty) {
    auto document = this->document();
    // The paper is never clipped, so a mask goes nowhere below the first drawing layer.
    if (!document || !canvasView_->canvas() || index < 1 || index > document->layers().size()) return;
    bool added = false;
    performInUndoGroup([&] {
        canvasView_->synchronizeBlock([&] {
            const std::size_t count = document->layers().size();
            document->insertLayerAtIndex(index);
            if (document->layers().size() != count + 1) return;
            const auto& layers = document->layers();
            auto mask = layers[index];
            if (!empty) mask->fillWithColor(0.5, 0.5, 0.5, 1);
            mask->setHidden(true);
            if (index + 1 < layers.size()) layers[index + 1]->setGrouped(true);
            added = true;
        });
    });
    if (!added) return;
    // An empty mask is painted with the drawing tool to reveal, a full one with the
    // eraser to hide.
    const std::string toolCase = empty ? ToolCase::currentDrawingToolCaseIdentifier() : "eraser";
    if (toolCase != ToolCase::currentToolCaseIdentifier()) selectToolCase(toolCase);
    if (presentHelpGroup)
        presentHelpGroup(empty ? "canvas.layer.mask-hide-content" : "canvas.layer.mask-show-content");
}

void CanvasViewController::copyImageWithPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel) {
    if (!pixels || width <= 0 || height <= 0) return;
    QImage image;
    if (bytesPerPixel == 1) {
        // Alpha-only layers hand over one coverage byte per pixel.
        image = QImage(width, height, QImage::Format_Alpha8);
        for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), pixels + size_t(y) * size_t(width), size_t(width));
    } else {
        image = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), pixels + size_t(y) * size_t(width) * 4, size_t(width) * 4);
    }
    if (copyToPasteboard) copyToPasteboard(image);
    presentToast("Copied", "lm20.copied");
}

void CanvasViewController::performInUndoGroup(const std::function<void()>& body) {
    auto document = this->document();
    if (!document) {
        body();
        return;
    }
    auto& undoManager = document->undoManager();
    undoManager.beginUndoGrouping();
    const int level = undoManager.groupingLevel();
    const int rollbacks = rollbacks_;
    body();
    // A rollback inside (the engine abandoning an edit) has closed the group already;
    // closing it here again would close an outer group, or none at all.
    if (rollbacks_ == rollbacks && undoManager.groupingLevel() >= level) undoManager.endUndoGrouping();
}

void CanvasViewController::didReceiveMemoryWarning(double now) {
    auto document = this->document();
    if (lastMemoryWarning_ && std::abs(now - *lastMemoryWarning_) < 20 && document && document->layers().size() >= 12)
        presentAlert("Memory Warning", "We recommend that you stop adding layers as your device memory is almost full.");
    lastMemoryWarning_ = now;
}

void CanvasViewController::closeDocument(std::function<void(bool)> completion) {
    auto document = this->document();
    if (!document) {
        if (completion) completion(true);
        return;
    }
    stopRendering();
    std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
    document->closeWithCompletionHandler([weak, document, completion](bool saved) {
        if (!saved) {
            // Never dropped: the user learns that the drawing was not written, and why.
            const platform::ErrorPtr& error = document->lastError();
            const std::string reason = error ? error->localizedFailureReason() : std::string();
            platform::logError("The drawing could not be saved when leaving the canvas" +
                               (error ? ": " + error->localizedDescription() : std::string(".")));
            if (auto screen = weak.lock())
                screen->presentAlert("Cannot Save", "The drawing could not be saved. " + (reason.empty() ? "" : reason + " ") +
                                                        "Your latest changes may be lost.");
        }
        if (completion) completion(saved);
    });
}

}  // namespace lumigra
