#include "documents/export/DocumentPSDExport.h"

#include "documents/Document.h"

namespace lumigra {

std::optional<PSDDrawing> psdDrawingForDocument(Document& document, std::string* reason) {
    document.downloadLayerContents();
    PSDDrawing drawing;
    const auto size = document.paperSettings().size();
    drawing.width = static_cast<int>(size.width);
    drawing.height = static_cast<int>(size.height);
    const auto& layers = document.layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& layer = *layers[i];
        PSDDrawingLayer out;
        out.name = "Layer " + std::to_string(i);
        out.compositingMode = layer.compositingMode;
        out.opacity = layer.opacity;
        out.hidden = layer.hidden;
        out.alphaLocked = layer.alphaLocked;
        out.grouped = layer.grouped;
        if (layer.fileContents) {
            auto image = decodePNG(*layer.fileContents);
            // A layer that cannot be read stops the export: an empty layer in its place
            // would pass for the drawing.
            if (!image) {
                if (reason) *reason = "the contents of layer " + std::to_string(i) + " cannot be read";
                return std::nullopt;
            }
            if (image->width != drawing.width || image->height != drawing.height)
                image = scaleImage(*image, drawing.width, drawing.height);
            out.pixels = std::move(image->rgba);
        }
        drawing.layers.push_back(std::move(out));
    }
    return drawing;
}

PSDWriteResult createPSDFile(const PSDDrawing& drawing, const std::filesystem::path& path, PSDWriter* writer) {
    PSDWriter own;
    PSDWriter& target = writer ? *writer : own;
    target.documentWidth = drawing.width;
    target.documentHeight = drawing.height;
    if (PSDWriteResult added = psdAddDrawingLayers(target, drawing); !added.written()) return added;
    return target.createPSDFile(path.string());
}

}  // namespace lumigra
