/*
 * Turns image files, PSD data, pasteboard content and drops into a floating sticker or new layers
 * of the open drawing. importData is the junction for raw bytes: their first characters send them
 * to importLayers as a PSD, or through the decoder to importPicture. Pictures that arrive already
 * decoded join at importPicture, where the size limits are tested. Opening a PSD as its own
 * drawing is a separate path that copies the file, saves the current document and then opens the
 * copy. Callbacks that act on the screen later hold it weakly and reach the importer again through
 * it.
 */
#include "canvas/screen/CanvasImporter.h"

#include "canvas/screen/CanvasViewController.h"

#include "canvas/layers/ImportedPictures.h"
#include "canvas/presenters/CanvasPanelKind.h"
#include "canvas/screen/CanvasDroppedShape.h"
#include "canvas/screen/ImportWarningsText.h"
#include "canvas/stickers/Sticker.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/codec/EnginePixels.h"
#include "documents/codec/ImageFile.h"
#include "documents/formats/ImportedDocument.h"
#include "documents/psd/PSDDrawing.h"
#include "documents/psd/PSDReader.h"
#include "engine/layers/EngineLayer.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/share/ItemProvider.h"
#include "platform/share/TypeIdentifiers.h"
#include "ui/foundation/Localization.h"
#include "platform/view/dragdrop/DropInteraction.h"

#include <cstring>

namespace lumigra {

namespace {

// Returns the whole file, or nothing with the reason filled in. The reason pointer must not be
// null, and it is left untouched on success.
std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& url, std::string* reason) {
    platform::ErrorPtr error;
    auto text = platform::readWholeFile(url.string(), &error);
    if (!text) {
        *reason = error ? error->localizedDescription() : localizedValue("it cannot be read");
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

// Why a picture is too large, in the user's language.
std::string limitsReason(long long width, long long height) {
    // The limits are spelled out in the text, so it must be changed together with
    // isWithinDrawingLimits.
    return localizedFormat("it is %1$@ × %2$@ pixels; a drawing holds at most 8000 pixels a side and 16,777,216 pixels in all",
                           {std::to_string(width), std::to_string(height)});
}

// The decoder's reason in the user's language: the size limits say the picture's size,
// the other reasons are fixed texts of the decoder.
std::string decodeFailureReason(const std::vector<std::uint8_t>& bytes, const std::string& reason) {
    // The size is read from the bytes again, whatever reason the decoder gave: a 9000 × 100
    // picture breaks the 8000 pixel side limit and is reported by its size. If no size can be
    // read, or it is within the limits, the decoder's own text is used.
    if (auto size = imageFileSize(bytes); size && !isWithinDrawingLimits(size->first, size->second))
        return limitsReason(size->first, size->second);
    return localizedValue(reason);
}

bool isPSDData(const std::vector<std::uint8_t>& bytes) {
    // A PSD file begins with the characters 8BPS, so the content decides and not the file name.
    // The length test comes first because memcmp would read past the end of shorter data.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "8BPS", 4) == 0;
}

// Goes by the type found for the URL without opening the file, so a true result does not promise
// that the import will succeed.
bool isImportableFile(const std::filesystem::path& url) {
    auto type = typeIdentifierForURL(url);
    return type && typeConformsTo(*type, kImageType);
}

// The layers of a PSD, bottom first, sized to the PSD's canvas; none (with the reason)
// when the file cannot be read.
struct PSDLayers {
    std::vector<ImportedLayer> layers;
    // Stays empty when the file has no composite of the expected size.
    RasterImage flattened;
    // Filled in on both ways the layers can end up empty: an unreadable file, and a readable one
    // without layers.
    std::string reason;
    std::vector<std::string> warnings;  // what did not come over as it was
};

// Layers and flattened picture are filled independently: a PSD without layers can still deliver
// its composite. Callers must therefore test the part they need and not the reason.
PSDLayers readPSDLayers(const std::vector<std::uint8_t>& bytes) {
    PSDLayers out;
    PSDReadResult read = readPSDData(bytes.data(), bytes.size());
    if (!read.document) {
        out.reason = read.error ? read.error->reason : "it is not a PSD file";  // translated where it is shown
        return out;
    }
    const int width = read.document->width, height = read.document->height;
    // The composite must hold exactly four bytes per pixel, so 200 × 100 needs 80000 bytes; with
    // any other length it is left out. It is copied here because the document is moved from in the
    // next step.
    if (const auto& composite = read.document->composite; composite.size() == std::size_t(width) * std::size_t(height) * 4)
        out.flattened = RasterImage{width, height, PixelBuffer(composite.begin(), composite.end())};
    PSDDrawing drawing = psdDrawingFromDocument(std::move(*read.document));
    out.warnings = std::move(drawing.warnings);
    for (auto& layer : drawing.layers) {
        ImportedLayer imported;
        if (!layer.pixels.empty())
            imported.image = RasterImage{drawing.width, drawing.height, PixelBuffer(layer.pixels.begin(), layer.pixels.end())};
        // The settings are carried over even for a layer without pixels. Its image stays unset,
        // and importLayers then makes an empty layer that keeps its place in the stack.
        imported.compositingMode = layer.compositingMode;
        imported.opacity = layer.opacity;
        imported.hidden = layer.hidden;
        imported.alphaLocked = layer.alphaLocked;
        imported.grouped = layer.grouped;
        out.layers.push_back(std::move(imported));
    }
    if (out.layers.empty()) out.reason = "it has no layers";
    return out;
}

}  // namespace

void CanvasImporter::reportImportFailure(const std::string& message) {
    platform::logError("🛑 " + message);
    screen_.feedback().presentAlert("Import", message);
}

// Either all layers arrive or none stay. An empty list would count as success with nothing added,
// so importData rules that out before calling.
bool CanvasImporter::importLayers(const std::vector<ImportedLayer>& layers) {
    auto document = screen_.document();
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    if (!document || !canvas) {
        reportImportFailure("The drawing is not ready for an import yet.");
        return false;
    }
    // Taken before the group starts, so the failure path can tell whether there is anything to
    // roll back.
    const std::size_t before = document->layers().size();
    bool complete = true;
    screen_.undoBridge().performInUndoGroup([&] {
        // Settles a floating sticker before the current layer index is read, and inside the group,
        // so that one undo covers it too.
        screen_.editing().putStickerIfNeeded();
        for (std::size_t i = 0; i < layers.size() && complete; ++i) {
            const ImportedLayer& source = layers[i];
            // The index is read afresh for each layer. With layer 1 current, three imported layers
            // land at 2, 3 and 4, which relies on each insertion making the new layer current.
            const std::size_t index = document->layerIndex() + 1, count = document->layers().size();
            document->insertLayerAtIndex(index);
            // A refused insertion is recognised by the count not having grown by one. Without this
            // test the index below could point past the end or at one of the drawing's own layers.
            if (document->layers().size() != count + 1) {
                complete = false;
                break;
            }
            auto layer = document->layers()[index];
            layer->compositingMode = source.compositingMode;
            layer->opacity = float(source.opacity);
            layer->hidden = source.hidden;
            layer->alphaLocked = source.alphaLocked;
            // The lowest imported layer would otherwise be clipped by the drawing's own.
            layer->grouped = i > 0 && source.grouped;
            // The pixels, the flags and the redraw request are set in one synchronized block, so
            // the canvas is not handed a half-prepared layer in between.
            screen_.canvasView()->synchronizeBlock([&] {
                std::optional<RasterImage> placed;
                if (source.image) placed = pictureOnPaper(*source.image, layer->width, layer->height);
                // A layer without a picture is initialised from a null pointer. Its empty flag is
                // then left as the initialisation set it, because there are no pixels to test.
                layer->initializeLayerWithImage(placed ? &*placed : nullptr, nullptr);
                // Having a picture does not mean having content: one that is fully transparent
                // once placed must still mark its layer as empty.
                if (placed) layerSetEmpty(layer->engineLayer, placed->isFullyTransparent());
                // Nothing of it is in the drawing's file yet.
                layerSetDirty(layer->engineLayer, true);
                canvasSetNeedsDisplayInRect(canvas, 0, 0, canvasGetWidth(canvas), canvasGetHeight(canvas));
            });
            // Announced after the synchronized block, when the engine layer already holds its
            // pixels and flags.
            document->layerWasUpdated(layer);
        }
    });
    // The rollback below comes after performInUndoGroup has returned, because it takes back the
    // finished group and not a part of it.
    if (complete) return true;
    // Half an import is no import: what was added goes, and cannot be redone.
    if (document->layers().size() > before) screen_.undoBridge().rollback(screen_.canvasView().get());
    reportImportFailure("There is no room for more layers in this drawing.");
    return false;
}

bool CanvasImporter::importImage(const QImage& image) { return importPicture(image); }

bool CanvasImporter::importPicture(const QImage& image, platform::Point center, platform::Size size,
                                         bool colored) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        reportImportFailure("The picture is empty.");
        return false;
    }
    // Pictures from importImage come in as ready QImages that skipped decodeImageFile, so their
    // size has to be tested here.
    if (!isWithinDrawingLimits(image.width(), image.height())) {
        reportImportFailure(localizedFormat("The picture could not be imported: %@.",
                                            {limitsReason(image.width(), image.height())}));
        return false;
    }
    return screen_.stickers().importSticker(Sticker::stickerWithImage(platform::Image(image), center, size, colored, true));
}

bool CanvasImporter::importFileAtURL(const std::filesystem::path& url) {
    std::string reason;
    auto bytes = readBytes(url, &reason);
    if (!bytes) {
        // The reason is a fragment that completes the sentence, which is why such texts start in
        // lower case and have no full stop: “a.png” could not be imported: it cannot be read.
        reportImportFailure(localizedFormat("“%1$@” could not be imported: %2$@.",
                                            {url.filename().string(), localizedValue(reason)}));
        return false;
    }
    return importData(*bytes, url.filename().string());
}

// The name is used only in messages; which path the data takes depends on the bytes alone.
bool CanvasImporter::importData(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (!isPSDData(bytes)) {
        ImageFileResult decoded = decodeImageFile(bytes);
        if (!decoded.image) {
            reportImportFailure(localizedFormat("“%1$@” could not be imported: %2$@.", {name, decodeFailureReason(bytes, decoded.reason)}));
            return false;
        }
        return importPicture(imageWithRasterImage(*decoded.image));
    }
    PSDLayers psd = readPSDLayers(bytes);
    if (psd.layers.empty()) {
        reportImportFailure(localizedFormat("“%1$@” could not be imported: %2$@.", {name, localizedValue(psd.reason)}));
        return false;
    }
    // importLayers has already told the user what went wrong, so the failure is passed on without
    // a second alert.
    if (!importLayers(psd.layers)) return false;
    // Shown once the layers are in place. Warnings describe differences from the original file,
    // and the import still counts as a success.
    if (!psd.warnings.empty()) {
        screen_.feedback().presentAlert("Import", localizedImportWarnings(name, psd.warnings));
    }
    return true;
}

void CanvasImporter::imagePickerDidSelectImage(const std::optional<QImage>& image,
                                                     const std::optional<std::filesystem::path>& url) {
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // A file of PSD type leads to the question even if a decoded image came with it. For other
    // types the decoded image is preferred and the file is read only when there is none; with
    // neither, nothing happens.
    if (url && typeIdentifierForURL(*url) == std::optional<std::string>(kPSDType)) {
        // Copied because the choice may be made after this method has returned, when the url
        // reference is no longer valid.
        const auto file = *url;
        // Wraps an action so that the screen is looked up when the button is pressed. The action
        // gets the importer from that screen instead of capturing this, and does not run if the
        // screen is gone.
        auto act = [weak](std::function<void(CanvasImporter&)> action) {
            return [weak, action] {
                if (auto screen = weak.lock()) action(screen->imports());
            };
        };
        screen_.feedback().presentChoices("Import", "Import this PSD file with all its layers as a new drawing or flattened?",
                       {{"New drawing", AlertChoice::Style::normal, true,
                         act([file](CanvasImporter& s) { s.importPSDDocumentAtURL(file); })},
                        {"Cancel", AlertChoice::Style::cancel, false, {}},
                        {"Flat", AlertChoice::Style::normal, false, act([file](CanvasImporter& s) {
                             std::string reason;
                             auto bytes = readBytes(file, &reason);
                             PSDLayers psd;
                             if (bytes) psd = readPSDLayers(*bytes);
                             // Covers two cases with one message: a file that could not be read,
                             // where psd is still in its initial state, and a PSD without a usable
                             // composite.
                             if (psd.flattened.isEmpty()) {
                                 s.reportImportFailure(
                                     localizedFormat("“%@” has no flattened picture.", {file.filename().string()}));
                                 return;
                             }
                             s.importPicture(imageWithRasterImage(psd.flattened));
                         })}});
        return;
    }
    if (image) importImage(*image);
    else if (url) importFileAtURL(*url);
}

// The copy is written first, so a failure there ends the import before the open drawing is saved
// or replaced.
void CanvasImporter::importPSDDocumentAtURL(const std::filesystem::path& url) {
    auto document = screen_.document();
    if (!document) return;
    // The new file takes only its extension from the source. With a default name whose stem is
    // Drawing and a source called a.psd, the candidate is Drawing.psd in the open drawing's
    // folder, which is then passed on to get its version.
    const std::filesystem::path name = defaultFileName();
    const auto target =
        urlByIncrementingVersion(document->fileURL().parent_path() / (name.stem().string() + url.extension().string()));
    std::string reason;
    auto bytes = readBytes(url, &reason);
    platform::FileResult written = bytes ? platform::writeFileAtomically(target, *bytes) : platform::FileResult{};
    // The bytes are tested first because an unread file leaves only a default-made result in
    // written, with no write behind it.
    if (!bytes || !written) {
        platform::logError("🛑 Error while creating image at url " + target.string());
        screen_.feedback().presentAlert("Import", "The PSD file could not be copied beside the drawing.");
        return;
    }
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // The copy is opened from this save's completion, so opening does not start while the current
    // drawing is still being written.
    document->saveToURL(document->fileURL(), platform::SaveOperation::ForOverwriting, [weak, target](bool) {
        Document::openDocumentWithContentsOfURL(
            target, true, [weak, target](std::shared_ptr<Document> opened, bool, platform::ErrorPtr error) {
                // The screen may be gone by the time the opening ends. A failure is still logged
                // then, but the alert needs the screen.
                auto screen = weak.lock();
                if (!opened) {
                    platform::logError("🛑 Error while opening document at url " + target.string() + " : " +
                                       (error ? error->localizedDescription() : "unknown error"));
                    // The reader's reason, when it gave one ("16-bit PSD files are not supported").
                    const std::string why = error ? error->localizedFailureReason() : std::string();
                    if (screen)
                        screen->feedback().presentAlert(
                            "Import", why.empty() ? localizedValue("The PSD file could not be opened as a drawing.")
                                                  : localizedFormat("The PSD file could not be opened as a drawing: %@.",
                                                                    {localizedValue(why)}));
                    return;
                }
                // The callback can be unset, so it is tested before the call.
                if (screen && screen->displayDocument) screen->displayDocument(opened);
            });
    });
}

bool CanvasImporter::copyCurrentLayer() {
    auto document = screen_.document();
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    // The index test also covers a document without layers, where 0 >= 0 returns before the list
    // is read.
    if (!document || !canvas || document->layerIndex() >= document->layers().size()) return false;
    EngineLayer* layer = document->layers()[document->layerIndex()]->engineLayer;
    if (!layer) return false;
    RasterImage picture;
    // Only reading the pixels needs the synchronized block; converting them and filling the
    // pasteboard happen after it, so the canvas is not held up meanwhile.
    screen_.canvasView()->synchronizeBlock([&] { picture = imageWithEngineLayer(layer); });
    auto& feedback = screen_.feedback();
    // The order of the tests matters: an empty picture does not reach the pasteboard, and the
    // callback is checked before it is called. All three failures end in the same alert.
    if (picture.isEmpty() || !feedback.copyToPasteboard || !feedback.copyToPasteboard(imageWithRasterImage(picture))) {
        feedback.presentAlert("Copy", "The layer could not be copied.");
        return false;
    }
    feedback.presentToast("Copied", "lm20.copied");
    return true;
}

bool CanvasImporter::cutCurrentLayer() {
    // Erasing waits for a successful copy; otherwise a failed cut would lose the layer's content
    // without leaving it on the pasteboard.
    if (!copyCurrentLayer()) return false;
    screen_.editing().eraseCurrentLayer();
    return true;
}

// Asks only whether images are on offer. paste can still fail when it fetches or decodes them.
bool CanvasImporter::canPaste() const { return platform::Pasteboard::generalPasteboard().hasImages(); }

bool CanvasImporter::paste() {
    // Encoded bytes are sized from their header before anything is decoded: a picture
    // too large for a drawing is refused with its reason, where Qt's own decoding would
    // give up on it silently.
    auto& pasteboard = platform::Pasteboard::generalPasteboard();
    // This result is final: if importData refuses the bytes, the decoded image below is not tried
    // as a second chance.
    if (auto bytes = pasteboard.encodedImage()) return importData(*bytes, "Pasted picture");
    auto image = pasteboard.image();
    if (!image) {
        screen_.feedback().playSound("nope02");
        screen_.feedback().presentToast("Nope", "lm20.nope");
        return false;
    }
    return importImage(*image);
}

// One usable item is enough. performDrop picks its item with the same two tests, so they have to
// be changed together; otherwise a drop could be accepted and then fail.
bool CanvasImporter::canHandleDrop(const std::vector<CanvasDropItem>& items) const {
    for (const auto& item : items)
        if ((item.image && !item.image->isNull()) || (item.file && isImportableFile(*item.file))) return true;
    return false;
}

platform::DropOperation CanvasImporter::dropSessionDidUpdate(platform::Point location) {
    auto view = screen_.view();
    auto hit = view ? view->hitTest(location) : nullptr;
    // Climbs from the view that was hit, so a point over a child of the canvas view counts as the
    // canvas. A point over a view outside that branch, or over nothing, ends in Cancel.
    for (auto v = hit; v; v = v->superview())
        if (v == screen_.canvasView()) {
            // The fill panel a shape came from makes way for the canvas.
            if (screen_.presenters().isPresenting(CanvasPanelKinds::toolChooser, "fill"))
                screen_.presenters().dismiss(CanvasPanelKinds::toolChooser, "fill", true);
            return platform::DropOperation::Copy;
        }
    return platform::DropOperation::Cancel;
}

// Imports the first usable item and ignores those after it. If one item has both an image and a
// file, the image wins. The location matters only for a shape, so other callers can leave it out.
bool CanvasImporter::performDrop(const std::vector<CanvasDropItem>& items, platform::Point location) {
    for (const auto& item : items) {
        if (item.image && !item.image->isNull()) {
            // A shape floats coloured where it was dropped, at its drop size.
            if (item.shapeSizeAtDrop) {
                // The location arrives in the coordinates of the screen's view, while the sticker
                // is placed in those of the canvas view.
                const platform::Point center =
                    screen_.view()->convertPointTo(location, screen_.canvasView().get());
                return importPicture(*item.image, center, *item.shapeSizeAtDrop, true);
            }
            return importImage(*item.image);
        }
        if (item.file && isImportableFile(*item.file)) return importFileAtURL(*item.file);
    }
    // Reached only when no item passed the tests above, since each usable one returns from the
    // loop.
    platform::logError("🛑 Error while loading dropped image: nothing in the drop is a picture");
    return false;
}

void CanvasImporter::addDropInteraction() {
    // The handlers belong to an interaction on the screen's own view, so a strong reference in
    // them could keep the screen alive through its own view.
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    auto interaction = platform::DropInteraction::addToView(screen_.view());
    interaction->canHandleSession = [](platform::DropInteraction&, platform::DropSession& session) {
        return session.hasItemsConformingToTypeIdentifiers({platform::types::kImage});
    };
    interaction->sessionDidUpdate = [weak](platform::DropInteraction& drop, platform::DropSession& session) {
        platform::DropProposal proposal;
        proposal.prefersFullSizePreview = true;
        // Asked again on every update, because the answer depends on what lies under the pointer.
        // If the screen is gone, the proposal keeps its default operation.
        if (auto screen = weak.lock())
            proposal.operation = screen->imports().dropSessionDidUpdate(session.locationInView(drop.view().get()));
        return proposal;
    };
    interaction->performDrop = [weak](platform::DropInteraction& drop, platform::DropSession& session) {
        // Read now, while the session is at hand; the shape's import uses it later on the main
        // queue.
        const platform::Point location = session.locationInView(drop.view().get());
        for (const auto& item : session.items()) {
            auto provider = item->itemProvider();
            // Items without an image representation are passed over. The first one that has it
            // ends the handler, whether it goes on as a shape, a file or loaded data.
            if (!provider || !provider->hasRepresentationConformingTo(platform::types::kImage)) continue;
            // A shape from the fill tools floats coloured where it was dropped, at its size.
            if (const auto* shape = std::any_cast<CanvasDroppedShape>(&item->localObject)) {
                // Copied out because the shape pointer leads into the dropped item, which may be
                // gone when the loading ends.
                const platform::Size size = shape->sizeAtDrop;
                provider->loadData(platform::types::kImage, [weak, location, size](const platform::Data& data,
                                                                                   const platform::ErrorPtr& error) {
                    if (error) {
                        platform::logError("🛑 Error while loading dropped image: " + error->localizedDescription());
                        return;
                    }
                    // The data is captured by value, since in the load callback it is only a
                    // reference that the queued block could outlive.
                    platform::DispatchQueue::main()->async([weak, location, size, data] {
                        auto screen = weak.lock();
                        if (!screen) return;
                        QImage image;
                        if (!image.loadFromData(data.data(), int(data.size()))) {
                            platform::logError("🛑 Error while loading dropped image: the shape is not a picture");
                            return;
                        }
                        // Goes back through performDrop with both image and size set, which
                        // selects the shape branch and its conversion to canvas coordinates.
                        screen->imports().performDrop({{.image = image, .shapeSizeAtDrop = size}}, location);
                    });
                });
                return;
            }
            if (auto file = provider->fileURL()) {
                // A file is imported straight from its path, so no data has to be loaded first and
                // messages can give its real name.
                if (auto screen = weak.lock()) screen->imports().performDrop({{.file = *file}});
                return;
            }
            // Image data: loaded in the background, imported on the main queue.
            const std::string name = provider->suggestedName().empty() ? "Dropped picture" : provider->suggestedName();
            provider->loadData(platform::types::kImage, [weak, name](const platform::Data& data,
                                                                     const platform::ErrorPtr& error) {
                if (error) {
                    platform::logError("🛑 Error while loading dropped image: " + error->localizedDescription());
                    return;
                }
                // The bytes go to importData undecoded, so its size messages and its separate PSD
                // path apply to dropped data as well. The name serves only for those messages.
                platform::DispatchQueue::main()->async([weak, name, data] {
                    if (auto screen = weak.lock()) screen->imports().importData(data, name);
                });
            });
            return;
        }
    };
}

}  // namespace lumigra
