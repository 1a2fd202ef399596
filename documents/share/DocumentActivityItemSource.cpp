/*
 * Picks what a drawing gives the share sheet for a chosen activity: a property list, the drawing's
 * file, or an encoded picture. A picture is sought from the render callback or the live canvas,
 * then from the saved file's preview, and ends as a question mark image when neither yields one.
 * The event handler and the pattern provider are shared by all sources behind one mutex. Each
 * source holds its document weakly but copies the file URL when constructed, so the file and the
 * subject can still be given after the document is gone.
 */
#include "documents/share/DocumentActivityItemSource.h"

#include "documents/Document.h"
#include "documents/DocumentEngineHost.h"
#include "documents/codec/EnginePixels.h"
#include "documents/formats/UnopenedDocument.h"
#include "documents/share/ActivityTypes.h"
#include "documents/share/SharedImageData.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "platform/share/TypeIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace lumigra {
namespace {

// The mutex guards both functions, which may be replaced while an item is being asked for.
struct Hooks {
    std::mutex mutex;
    DocumentActivityItemSource::ExportEventHandler exportEvent;
    DocumentActivityItemSource::PatternsPropertyList patterns;
};

// Built on first use, so a setter called during static initialization still finds it constructed.
Hooks& hooks() {
    static Hooks instance;
    return instance;
}

platform::ActivityItem questionMarkItem() { return platform::ActivityItem::ofData(questionMarkImageData()); }

}  // namespace

std::optional<RasterImage> flattenedImageFromEngineHost(DocumentEngineHost& host, int width, int height,
                                                        bool withoutPaper) {
    if (width <= 0 || height <= 0 || !host.canvas()) return std::nullopt;
    std::optional<RasterImage> image;
    host.synchronizeBlock([&] {
        // Fetched again because the canvas tested above may be gone by the time the block runs.
        EngineCanvas* canvas = host.canvas();
        if (!canvas) return;
        // The paper is hidden on the layer itself, not through the canvas, so the
        // rendering neither marks the layer changed nor reaches the document.
        EngineLayer* paper = canvasGetLayerCount(canvas) > 0 ? canvasGetLayer(canvas, 0) : nullptr;
        // Remembered before anything is hidden, since the flag is written back after the
        // rendering.
        const bool paperWasHidden = paper && layerIsHidden(paper);
        if (paper && withoutPaper) layerSetHidden(paper, true);
        if (EngineLayer* flattened = canvasCreateFlattenedLayer(canvas, width, height, true, 0)) {
            image = imageWithEngineLayer(flattened);
            // The flattened layer belongs to this function, so it is freed once its pixels have
            // become an image.
            layerFree(flattened);
        }
        // Runs when flattening fails too; otherwise the open drawing would be left without its
        // paper.
        if (paper) layerSetHidden(paper, paperWasHidden);
    });
    // An empty image counts as none, so callers have one case to test before falling back.
    if (image && image->isEmpty()) image.reset();
    return image;
}

void DocumentActivityItemSource::setExportEventHandler(ExportEventHandler handler) {
    std::lock_guard lock(hooks().mutex);
    hooks().exportEvent = std::move(handler);
}

void DocumentActivityItemSource::setPatternsPropertyListProvider(PatternsPropertyList provider) {
    std::lock_guard lock(hooks().mutex);
    hooks().patterns = std::move(provider);
}

DocumentActivityItemSource::DocumentActivityItemSource(const std::shared_ptr<Document>& document,
                                                       FlattenedImageFunction flattened)
    : document_(document), fileURL_(document ? document->fileURL() : std::filesystem::path()),
      flattened_(std::move(flattened)) {}

platform::ActivityItem DocumentActivityItemSource::placeholderItem() { return platform::ActivityItem::ofData({}); }

std::optional<RasterImage> DocumentActivityItemSource::flattenedImage(bool withoutPaper) {
    // The callback's answer is final here: when it returns nothing, the engine host is not tried.
    if (flattened_) return flattened_(withoutPaper);
    auto document = document_.lock();
    if (!document || !document->engineHost()) return std::nullopt;
    // Paper sizes are rounded to whole pixels, so 1023.6 becomes 1024; a side that rounds to 0 is
    // refused by the renderer.
    const auto size = document->paperSettings().size();
    return flattenedImageFromEngineHost(*document->engineHost(), static_cast<int>(std::lround(size.width)),
                                        static_cast<int>(std::lround(size.height)), withoutPaper);
}

platform::ActivityItem DocumentActivityItemSource::itemForActivityType(const std::string& activityType) {
    ExportEventHandler exportEvent;
    PatternsPropertyList patterns;
    {
        // Both functions are copied under the lock and called after it is released, so a handler
        // can call the setters without deadlocking.
        std::lock_guard lock(hooks().mutex);
        exportEvent = hooks().exportEvent;
        patterns = hooks().patterns;
    }
    if (exportEvent) {
        // No drawing opened yet: the event goes without its project.
        platform::Dictionary parameters{{"cp_format", platform::Value(activityType)}};
        if (auto last = Document::lastOpenedDocumentURL())
            parameters["cp_project_id"] = platform::Value(last->filename().string());
        exportEvent("ce_export_tapped", parameters);
    }

    if (activityType == kExportPatternsPropertyListActivityType) {
        // A missing provider and a provider without a list end the same way, in a default item
        // that the patterns activity reports as nothing to export.
        auto list = patterns ? patterns() : std::nullopt;
        return list ? platform::ActivityItem::ofPropertyList(std::move(*list)) : platform::ActivityItem();
    }
    // These hand over the path alone; nothing is rendered, and edits not yet saved are not in the
    // file.
    if (activityType == kExportLMZActivityType || activityType == kExportPSDActivityType)
        return platform::ActivityItem::ofFile(fileURL_);

    // Any type not handled above or named here gets a PNG with the paper.
    const bool transparent = activityType == kExportTransparentPNGActivityType;
    auto image = flattenedImage(transparent);
    // Without a canvas, the drawing as last saved is still better than a stand-in.
    if (!image && !fileURL_.empty()) {
        // With unsaved changes the preview would show an outdated drawing, so it is used only when
        // the document is closed or has none.
        auto document = document_.lock();
        if (!document || !document->hasUnsavedChanges())
            image = transparent ? previewImageWithTransparentBackgroundForDocumentAtURL(fileURL_)
                                : previewImageForDocumentAtURL(fileURL_);
    }
    if (!image) return questionMarkItem();
    auto data = sharedImageData(*image, activityType == kExportJPEGActivityType ? SharedImageFormat::jpeg
                                                                                : SharedImageFormat::png);
    if (data.empty()) return questionMarkItem();
    return platform::ActivityItem::ofData(std::move(data));
}

std::string DocumentActivityItemSource::dataTypeIdentifierForActivityType(const std::string&) {
    return platform::types::kPNG;
}

std::string DocumentActivityItemSource::subjectForActivityType(const std::string&) {
    // "Sketch.lmz" gives "Sketch"; a source made without a document gives an empty subject.
    return fileURL_.stem().string();
}

std::optional<platform::Data> DocumentActivityItemSource::thumbnailForActivityType(const std::string&, int width,
                                                                                   int height) {
    auto document = document_.lock();
    auto thumbnail = document ? document->thumbnailImage() : std::nullopt;
    if (!thumbnail || thumbnail->isEmpty() || width <= 0 || height <= 0) return std::nullopt;
    // Fit inside the suggested size, keeping the drawing's proportions; never enlarge.
    const double scale = std::min({1.0, double(width) / thumbnail->width, double(height) / thumbnail->height});
    // A 2000 × 1000 thumbnail offered 200 × 200 scales by 0.1 to 200 × 100. The floor of 1 keeps a
    // very thin drawing from rounding to a side of 0.
    const int w = std::max(1, static_cast<int>(std::lround(thumbnail->width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(thumbnail->height * scale)));
    // At scale 1 the thumbnail is encoded as it is, without resampling.
    auto data = encodePNG(scale < 1 ? scaleImage(*thumbnail, w, h) : *thumbnail);
    if (data.empty()) return std::nullopt;
    return data;
}

}  // namespace lumigra
