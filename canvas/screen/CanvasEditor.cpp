/*
 * Carries out edit commands on the engine canvas and takes the drawing through closing. Commands
 * that change the canvas do so inside CanvasView's synchronize blocks and leave the sticker bar,
 * tool choice and help until the block has ended. Closing is a small state machine held in
 * `leaving_`: a failed save moves it from editing to awaitingAnswer, and the user's answer or a
 * copy opened in its place moves it to leftUnsaved. Callbacks that may run late hold the screen
 * weakly and lock it again, so they do nothing to a screen that has gone.
 */
#include "canvas/screen/CanvasEditor.h"

#include "canvas/screen/CanvasBackup.h"
#include "canvas/screen/CanvasViewController.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "engine/layers/EngineLayer.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/tools/CanvasTools.h"
#include "engine/tools/StrokeEndDrying.h"
#include "engine/undo/EngineUndo.h"
#include "platform/files/FileError.h"
#include "platform/foundation/Log.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/foundation/Localization.h"
#include "ui/kxutilities/KXSystem.h"
#include "ui/screens/ViewControllerUtils.h"

#include <cmath>
#include <cstring>

namespace lumigra {

// True means the canvas was wet and drying was asked for, not that it has finished: with a stroke
// under way the paint stays wet until that stroke ends. False covers both a dry canvas and no
// canvas.
bool CanvasEditor::dryCanvasIfNeeded() {
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    if (!canvas) return false;
    bool dried = false;
    CanvasView::classSynchronizeBlock([&] {
        if (!canvasIsWet(canvas)) return;
        // A stroke being drawn (a save that waited too long for the canvas to rest, a
        // tool picked by key) is dried at its end, whole.
        canvasDryWhenStrokeEnds(canvas);
        dried = true;
    });
    return dried;
}

// The check and the stamping share one block, so the sticker cannot change between them. The bar
// is dismissed after the block, and only if a sticker was really put down.
bool CanvasEditor::putStickerIfNeeded() {
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    if (!canvas) return false;
    bool put = false;
    CanvasView::classSynchronizeBlock([&] {
        if (!::canvasHasSticker(canvas)) return;
        ::canvasPutDownSticker(canvas);
        put = true;
    });
    if (put) screen_.stickers().dismissStickerBarAnimated(true);
    return put;
}

void CanvasEditor::eraseCurrentLayer() {
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    auto document = screen_.document();
    if (!canvas || !document) return;
    screen_.canvasView()->synchronizeBlock([&] {
        // A negative index means there is no current layer; nothing is erased then, and a floating
        // sticker stays where it is.
        const int index = canvasGetCurrentLayerIndex(canvas);
        if (index < 0) return;
        if (!::canvasHasSticker(canvas)) {
            ::canvasClearLayerWithUndo(canvas, uint32_t(index));
            return;
        }
        // The floating sticker is thrown away, not stamped, in the same undo step.
        screen_.undoBridge().performInUndoGroup([&] {
            ::canvasRemoveStickerWithUndo(canvas);
            ::canvasClearLayerWithUndo(canvas, uint32_t(index));
        });
    });
    // Asked again after the block because the early return for a missing layer can leave the
    // sticker floating, and its bar must then stay. With no sticker to begin with, the bar is
    // dismissed as well.
    if (!::canvasHasSticker(canvas)) screen_.stickers().dismissStickerBarAnimated(true);
}

// One factory builds both button actions, so the completion is called whichever is chosen. Cancel
// gives it false, and so does Erase when the screen has gone before the answer.
void CanvasEditor::presentLayerErasureWithCompletionHandler(std::function<void(bool erased)> completion) {
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    auto answer = [weak, completion](bool erase) {
        return [weak, completion, erase] {
            auto screen = weak.lock();
            if (erase && screen) {
                screen->feedback().playSound("swipe 02");
                screen->editing().eraseCurrentLayer();
            }
            if (completion) completion(erase && screen);
        };
    };
    screen_.feedback().presentChoices("Erase layer", "",
                                      {{"Erase", AlertChoice::Style::destructive, true, answer(true)},
                                       {"Cancel", AlertChoice::Style::cancel, false, answer(false)}});
}

// Both answers insert a mask at the same index: "Show content" passes empty = false for a filled
// one, "Hide content" empty = true. The index is checked when the answer arrives, in
// addClippingMaskAtIndex, since the layers may have changed while the question was up.
void CanvasEditor::presentClippingMaskInsertionAtIndex(std::size_t index) {
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    auto add = [weak, index](bool empty) {
        return [weak, index, empty] {
            if (auto screen = weak.lock()) screen->editing().addClippingMaskAtIndex(index, empty);
        };
    };
    screen_.feedback().presentChoices("New mask", "Choose if you want the mask to show or hide the content of the current layer.",
                   {{"Show content", AlertChoice::Style::normal, true, add(false)},
                    {"Hide content", AlertChoice::Style::cancel, false, add(true)}});
}

// The mask goes in at `index`, pushing the layer that was there up by one, and that layer is then
// grouped with it. With three layers (0 to 2), index 2 makes the mask layer 2 and groups the old
// layer 2, now layer 3. Index 3 is still allowed and puts the mask on top, with no layer above to
// group.
void CanvasEditor::addClippingMaskAtIndex(std::size_t index, bool empty) {
    auto document = screen_.document();
    // The paper is never clipped, so a mask goes nowhere below the first drawing layer.
    if (!document || !screen_.canvasView()->canvas() || index < 1 || index > document->layers().size()) return;
    bool added = false;
    // One undo group takes in the insertion, the fill, the hiding and the grouping, so a single
    // undo takes the mask away whole.
    screen_.undoBridge().performInUndoGroup([&] {
        screen_.canvasView()->synchronizeBlock([&] {
            const std::size_t count = document->layers().size();
            document->insertLayerAtIndex(index);
            // The insertion returns no result, so the layer count tells whether it happened.
            // Without this check `layers[index]` could be an ordinary layer, which would be filled
            // with grey and hidden, or lie past the end.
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
    if (toolCase != ToolCase::currentToolCaseIdentifier()) screen_.tools().selectToolCase(toolCase);
    if (auto& presentHelpGroup = screen_.feedback().presentHelpGroup)
        presentHelpGroup(empty ? "canvas.layer.mask-hide-content" : "canvas.layer.mask-show-content");
}

// Any bytesPerPixel other than 1 is read as four bytes per pixel, premultiplied RGBA. The source
// rows must be tightly packed, with no padding between them. The image gets its own copy, so the
// caller's buffer is not needed afterwards.
void CanvasEditor::copyImageWithPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel) {
    if (!pixels || width <= 0 || height <= 0) return;
    QImage image;
    if (bytesPerPixel == 1) {
        // Alpha-only layers hand over one coverage byte per pixel.
        image = QImage(width, height, QImage::Format_Alpha8);
        // Copied row by row because QImage pads each scan line to a multiple of four bytes. At
        // width 5 the second source row starts at byte 5 but the image's at byte 8, so one copy of
        // the whole block would shear the picture.
        for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), pixels + size_t(y) * size_t(width), size_t(width));
    } else {
        image = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), pixels + size_t(y) * size_t(width) * 4, size_t(width) * 4);
    }
    auto& feedback = screen_.feedback();
    if (feedback.copyToPasteboard) feedback.copyToPasteboard(image);
    feedback.presentToast("Copied", "lm20.copied");
}

void CanvasEditor::didReceiveMemoryWarning(double now) {
    auto document = screen_.document();
    // Each warning is compared with the one just before it. With 12 layers, warnings at 100, 115
    // and 140 s alert once, at 115: the first has no predecessor and the last comes 25 s after the
    // second.
    if (lastMemoryWarning_ && std::abs(now - *lastMemoryWarning_) < 20 && document && document->layers().size() >= 12)
        screen_.feedback().presentAlert("Memory Warning", "We recommend that you stop adding layers as your device memory is almost full.");
    lastMemoryWarning_ = now;
}

void CanvasEditor::leaveUnsavedDrawing(const std::weak_ptr<CanvasViewController>& weak) {
    auto screen = weak.lock();
    if (!screen) return;
    // Set before the request goes out: if the handler calls closeDocument in turn, it is told true
    // at once. In awaitingAnswer it would be told false and the canvas would stay.
    screen->editing().leaving_ = Leaving::leftUnsaved;
    if (screen->closeRequested) screen->closeRequested();
}

// OK is the one button, and it leads to leaveUnsavedDrawing. The action holds the screen weakly,
// so a pending alert does not keep it alive.
void CanvasEditor::presentCannotSave(const std::shared_ptr<CanvasViewController>& screen, const std::string& message) {
    std::weak_ptr<CanvasViewController> weak = screen;
    screen->feedback().presentChoices("Cannot Save", message,
                                      {{"OK", AlertChoice::Style::cancel, true, [weak] { leaveUnsavedDrawing(weak); }}});
}

// Saves the copy, opens it, then hands it to the screen in place of the read-only drawing. Each
// way this can fail ends in leaveUnsavedDrawing, at once or after an alert, because the closed
// document cannot be edited further.
void CanvasEditor::offerCopyOfReadOnlyDrawing(const std::shared_ptr<CanvasViewController>& screen,
                                              const std::shared_ptr<Document>& document) {
    std::weak_ptr<CanvasViewController> weak = screen;
    // The document is held strongly: its address and last error are still needed after the user
    // has answered and the save has run.
    auto saveCopy = [weak, document] {
        // Beside the read-only file, under the next free name; editing goes on in the copy.
        const auto copy = urlByIncrementingVersion(document->fileURL());
        document->saveToURL(copy, platform::SaveOperation::ForCreating, [weak, document, copy](bool saved) {
            if (!saved) {
                const auto& error = document->lastError();
                const std::string reason = error ? error->localizedFailureReason() : std::string();
                platform::logError("The copy of a read-only drawing could not be saved" +
                                   (error ? ": " + error->localizedDescription() : std::string(".")));
                if (auto screen = weak.lock())
                    presentCannotSave(screen, "The copy could not be saved. " + (reason.empty() ? "" : reason + " ") +
                                                  "Your latest changes may be lost.");
                return;
            }
            platform::logInfo("The drawing was saved as a copy: " + copy.string());
            Document::openDocumentWithContentsOfURL(
                copy, true, [weak, copy](std::shared_ptr<Document> opened, bool, platform::ErrorPtr error) {
                    auto screen = weak.lock();
                    if (!screen) return;
                    // The changes are on disk by now, so the alert names the copy's file for the
                    // user to find, and the canvas is left after OK.
                    if (!opened) {
                        platform::logError("The copy " + copy.string() + " could not be opened" +
                                           (error ? ": " + error->localizedDescription() : std::string(".")));
                        std::weak_ptr<CanvasViewController> again = screen;
                        screen->feedback().presentChoices(
                            "Cannot Open",
                            localizedFormat("Your drawing was saved as \"%@\", but the copy could not be opened.",
                                            {copy.filename().string()}),
                            {{"OK", AlertChoice::Style::cancel, true, [again] { leaveUnsavedDrawing(again); }}});
                        return;
                    }
                    if (!screen->displayDocument) {
                        leaveUnsavedDrawing(screen);
                        return;
                    }
                    // The copy takes this screen's place; the read-only drawing is done with.
                    screen->editing().leaving_ = Leaving::leftUnsaved;
                    // With `leaving_` already at leftUnsaved, a closeDocument set off by the swap
                    // completes with true instead of trying to close the read-only drawing again.
                    screen->displayDocument(opened);
                });
        });
    };
    screen->feedback().presentChoices(
        "Read-Only Drawing",
        localizedFormat("\"%@\" is read-only, so your changes were not saved in it. Save a copy beside it to keep them.",
                        {document->fileURL().filename().string()}),
        {{"Save a Copy", AlertChoice::Style::normal, true, saveCopy},
         {"Don't Save", AlertChoice::Style::destructive, false, [weak] { leaveUnsavedDrawing(weak); }}});
}

void CanvasEditor::reportBackupFailure(const std::weak_ptr<CanvasViewController>& weak, const platform::ErrorPtr& error) {
    const std::string reason = error ? error->localizedDescription() : std::string();
    platform::logError("The backup picture could not be written: " + (reason.empty() ? std::string("no reason given") : reason));
    const std::string message = localizedValue("Error while saving the picture to the Pictures folder.") +
                                (reason.empty() ? std::string() : "\n\n" + reason);
    // The screen must be loaded and in a window; one that is alive but already left would show the
    // alert to nobody.
    if (auto screen = weak.lock(); screen && screen->isViewLoaded() && screen->view()->window()) {
        screen->feedback().presentAlert("Backup", message);
        return;
    }
    // The picture is written after the drawing has been left: the screen shown by then
    // (the library, or the next drawing) tells the user.
    auto shown = KXUtilities::topmostViewController(KXUtilities::keyWindowRootController());
    // With no screen up at all, the log line above is the only report.
    if (!shown) return;
    ViewControllerUtils::presentViewController(
        *shown, AlertUtils::alertControllerWithTitle("Backup", message, "OK", AlertUtils::ActionHandler{}), true, {});
}

// Without a document the completion gets true at once. Otherwise `leaving_` decides: editing
// starts the real close, awaitingAnswer gives false, leftUnsaved gives true.
void CanvasEditor::closeDocument(std::function<void(bool)> completion) {
    auto document = screen_.document();
    // A close that already failed has closed the document: nothing more can be saved, and
    // the canvas is only left once the user has answered the alert about it.
    if (!document || leaving_ != Leaving::editing) {
        if (completion) completion(!document || leaving_ == Leaving::leftUnsaved);
        return;
    }
    screen_.stopRendering();
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // The handler owns the document, so its address and error can be read even if the screen goes
    // first.
    document->closeWithCompletionHandler([weak, document, completion](bool saved) {
        if (saved) {
            // The drawing counts as the latest one touched, even when nothing changed.
            std::error_code code;
            std::filesystem::last_write_time(document->fileURL(), std::filesystem::file_time_type::clock::now(), code);
            if (code) platform::logError("Error while setting modification date: " + code.message());
            // A backup follows only a successful save, and its failure is reported separately
            // without changing the result given to the completion.
            if (CanvasBackup::isEnabled())
                CanvasBackup::backUpDrawingAtURL(document->fileURL(), [weak](const auto& picture, const platform::ErrorPtr& error) {
                    if (picture) {
                        platform::logInfo("backup: " + picture->string());
                        return;
                    }
                    reportBackupFailure(weak, error);
                });
        }
        if (!saved) {
            // Never dropped: the user learns that the drawing was not written, and why.
            const platform::ErrorPtr& error = document->lastError();
            const std::string reason = error ? error->localizedFailureReason() : std::string();
            platform::logError("The drawing could not be saved when leaving the canvas" +
                               (error ? ": " + error->localizedDescription() : std::string(".")));
            if (auto screen = weak.lock()) {
                // Set before the alert goes up, so a second close while it is showing is answered
                // false and neither closes the document again nor stacks another alert.
                screen->editing().leaving_ = Leaving::awaitingAnswer;
                if (platform::isReadOnlyFileError(error))
                    offerCopyOfReadOnlyDrawing(screen, document);
                else
                    presentCannotSave(screen, "The drawing could not be saved. " + (reason.empty() ? "" : reason + " ") +
                                                  "Your latest changes may be lost.");
            }
        }
        // Runs without waiting for the user's answer. After a failure it gets false and the screen
        // stays; the later answer asks for the leaving through closeRequested.
        if (completion) completion(saved);
    });
}

// Each step takes its own synchronize block, and nothing tells the caller whether either had work
// to do.
void CanvasEditor::imprintCanvas() {
    dryCanvasIfNeeded();
    putStickerIfNeeded();
}

}  // namespace lumigra
