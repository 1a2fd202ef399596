#pragma once

// Edit commands of the drawing screen: drying, putting down a floating sticker,
// erasing the current layer, clipping masks, cut pixels to the pasteboard, memory
// warnings, and closing with the save reported.

#include "canvas/view/CanvasEventHandlers.h"
#include "platform/foundation/Error.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace lumigra {

class CanvasViewController;
class Document;

class CanvasEditor : public CanvasCutHandler {
public:
    explicit CanvasEditor(CanvasViewController& screen) : screen_(screen) {}

    bool dryCanvasIfNeeded();
    bool putStickerIfNeeded();
    // Wet paint dried, a floating sticker put down.
    void imprintCanvas();
    void eraseCurrentLayer();
    // Asks first ("Erase layer"); the completion learns whether the layer was erased.
    void presentLayerErasureWithCompletionHandler(std::function<void(bool erased)> completion);
    // Cut pixels: colour layers give 4 bytes per pixel, alpha-only layers 1.
    void copyImageWithPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel);
    void layerWasCut(const uint8_t* pixels, int32_t width, int32_t height, int bytesPerPixel) override {
        copyImageWithPixels(pixels, width, height, bytesPerPixel);
    }

    // Clipping masks: a new layer at `index` that clips the layer above it. An empty mask
    // shows nothing of that layer until painted; a full (grey) one shows all of it.
    void presentClippingMaskInsertionAtIndex(std::size_t index);
    void addClippingMaskAtIndex(std::size_t index, bool empty);

    // Memory warnings: advice when they repeat within 20 s while the drawing has 12
    // layers or more.
    void didReceiveMemoryWarning(double now);

    // Leaving the canvas: saves and closes; a failed save is told to the user. A drawing
    // whose file is marked read-only is left as it is, and the user offered a copy beside
    // it, which is then shown for editing.
    // A save that failed or was declined still closes the document, so the canvas cannot
    // go on: once the user has answered, the screen asks to be left (`closeRequested`).
    // Until then a further close reports the drawing unsaved; after it, closed.
    void closeDocument(std::function<void(bool saved)> completion);

private:
    enum class Leaving { editing, awaitingAnswer, leftUnsaved };

    static void offerCopyOfReadOnlyDrawing(const std::shared_ptr<CanvasViewController>& screen,
                                           const std::shared_ptr<Document>& document);
    // The user answered about a drawing left unsaved: the canvas goes.
    static void leaveUnsavedDrawing(const std::weak_ptr<CanvasViewController>& screen);
    // A backup picture that could not be written is told on this screen while shown,
    // else on the one shown in its place.
    static void reportBackupFailure(const std::weak_ptr<CanvasViewController>& screen, const platform::ErrorPtr& error);
    static void presentCannotSave(const std::shared_ptr<CanvasViewController>& screen, const std::string& message);

    CanvasViewController& screen_;
    std::optional<double> lastMemoryWarning_;
    Leaving leaving_ = Leaving::editing;
};

}  // namespace lumigra
