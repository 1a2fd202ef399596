/*
 * Turns a PSD file into the app's own imported drawing. The reader's result is converted to a
 * PSDDrawing, importedDrawing copies its layers while feeding the same images to a LayerComposite,
 * and the flattened result is scaled down to the preview and the thumbnail. The base class then
 * loads the finished drawing.
 */
#include "documents/formats/PSDDocument.h"

#include "documents/formats/LayerComposite.h"
#include "documents/psd/PSDReader.h"
#include "platform/foundation/Log.h"

#include <cmath>

namespace lumigra {

using platform::ErrorPtr;

std::shared_ptr<PSDDocument> PSDDocument::make(const std::filesystem::path& url) {
    auto document = std::shared_ptr<PSDDocument>(new PSDDocument(url));
    document->setFileType(kPSDType);
    return document;
}

// Returns a reference to one function-local static, so assigning to the result sets the hook for
// later imports.
std::function<std::vector<Color>()>& PSDDocument::importColors() {
    static std::function<std::vector<Color>()> colors;
    return colors;
}

ImportedDrawing PSDDocument::importedDrawing(PSDDrawing drawing) {
    ImportedDrawing imported;
    imported.width = drawing.width;
    imported.height = drawing.height;
    imported.colors = importColors() ? importColors()() : std::vector<Color>{};
    if (imported.colors.empty()) imported.colors = Document::defaultColors();
    // A negative index would wrap to a huge value in the unsigned cast, so it becomes 0, the
    // bottom layer.
    imported.layerIndex = static_cast<std::size_t>(std::max(0, drawing.layerIndex()));
    imported.dpi = drawing.dpi;
    imported.warnings = std::move(drawing.warnings);
    // The preview starts transparent; layers are drawn in as the canvas composes them.
    LayerComposite composite(drawing.width, drawing.height);
    for (std::size_t i = 0; i < drawing.layers.size(); ++i) {
        auto& layer = drawing.layers[i];
        ImportedLayer out;
        out.compositingMode = layer.compositingMode;
        out.opacity = layer.opacity;
        out.hidden = layer.hidden;
        out.alphaLocked = layer.alphaLocked;
        out.grouped = layer.grouped;
        if (!layer.pixels.empty()) {
            // The pixels are labelled with the drawing's size, so the layer has to fill the whole
            // document already; the composite then draws it without scaling.
            out.image = RasterImage{drawing.width, drawing.height, PixelBuffer(layer.pixels.begin(), layer.pixels.end())};
            layer.pixels = {};
        }
        // Must run before out is moved into the list, because the pointer refers to out's own
        // image. Opacity goes from 0–100 to 0–1, so 50 becomes 0.5.
        composite.add(i, out.image ? &*out.image : nullptr,
                      {layer.hidden, layer.grouped, layer.compositingMode, layer.opacity / 100.0f});
        imported.layers.push_back(std::move(out));
    }
    const RasterImage flattened = std::move(composite).image().value_or(RasterImage::filled(drawing.width, drawing.height, 0, 0, 0, 0));
    // Half the size, with halves rounded away from zero: a width of 5 gives 2.5 and then 3, and a
    // width of 1 still gives 1.
    const int previewWidth = std::max(1, static_cast<int>(std::lround(drawing.width * 0.5)));
    const int previewHeight = std::max(1, static_cast<int>(std::lround(drawing.height * 0.5)));
    imported.preview = scaleImage(flattened, previewWidth, previewHeight);
    auto [w, h] = thumbnailSize(previewWidth, previewHeight);
    imported.thumbnail = (w == previewWidth && h == previewHeight) ? imported.preview : scaleImage(imported.preview, w, h);
    return imported;
}

bool PSDDocument::performReadFromURL(const std::filesystem::path& url, ErrorPtr* error) {
    PSDReadResult read = readPSDFile(url.string());
    if (!read.document) {
        const std::string reason = read.error ? read.error->reason : std::string();
        platform::logWarning("Cannot import " + url.string() + ": " + (reason.empty() ? "unknown" : reason));
        // The reader's reason ("16-bit PSD files are not supported, only 8-bit") is what the
        // open-failure alert shows.
        if (error) *error = documentError(DocumentErrorCode::EmptyFile, reason);
        return false;
    }
    return loadImportedDrawing(importedDrawing(psdDrawingFromDocument(std::move(*read.document))), kPSDType, error);
}

}  // namespace lumigra
