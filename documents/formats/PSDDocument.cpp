#include "documents/formats/PSDDocument.h"

#include "documents/psd/PSDComposite.h"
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

ImportedDrawing PSDDocument::importedDrawing(PSDDrawing drawing) {
    ImportedDrawing imported;
    imported.width = drawing.width;
    imported.height = drawing.height;
    imported.colors = Document::defaultColors();
    imported.layerIndex = static_cast<std::size_t>(std::max(0, drawing.layerIndex()));
    imported.dpi = drawing.dpi;
    imported.warnings = std::move(drawing.warnings);
    // The preview starts transparent; visible layers are drawn in with their blend.
    RasterImage composite = RasterImage::filled(drawing.width, drawing.height, 0, 0, 0, 0);
    for (auto& layer : drawing.layers) {
        ImportedLayer out;
        out.compositingMode = layer.compositingMode;
        out.opacity = layer.opacity;
        out.hidden = layer.hidden;
        out.alphaLocked = layer.alphaLocked;
        out.grouped = layer.grouped;
        if (!layer.pixels.empty()) {
            RasterImage image{drawing.width, drawing.height, PixelBuffer(layer.pixels.begin(), layer.pixels.end())};
            layer.pixels = {};
            if (!layer.hidden)
                psdDrawPixels({composite.rgba.data(), composite.width, composite.height},
                              {image.rgba.data(), image.width, image.height}, 0, 0, layer.opacity / 100.0f,
                              psdBlendForCompositingMode(layer.compositingMode));
            out.image = std::move(image);
        }
        imported.layers.push_back(std::move(out));
    }
    const int previewWidth = std::max(1, static_cast<int>(std::lround(drawing.width * 0.5)));
    const int previewHeight = std::max(1, static_cast<int>(std::lround(drawing.height * 0.5)));
    imported.preview = scaleImage(composite, previewWidth, previewHeight);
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
