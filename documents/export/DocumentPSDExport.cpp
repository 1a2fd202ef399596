#include "documents/export/DocumentPSDExport.h"

#include "documents/Document.h"
#include "documents/codec/DrawingLimits.h"
#include "documents/formats/UnopenedDocument.h"

namespace lumigra {
namespace {

// Numbered from 1, bottom (the paper) first, the way people count layers.
std::string psdLayerName(std::size_t index) { return "Layer " + std::to_string(index + 1); }

// Every layer of the PSD is canvas-sized.
std::vector<std::uint8_t> canvasSizedPixels(const RasterImage& image, int width, int height) {
    if (image.width == width && image.height == height) return {image.rgba.begin(), image.rgba.end()};
    const RasterImage scaled = scaleImage(image, width, height);
    return {scaled.rgba.begin(), scaled.rgba.end()};
}

// A PSD our own reader would refuse is never written: the drawing must be within the
// limits it reads (and an open drawing is, unless layers were added past them).
std::optional<std::string> refusalOfDrawing(long long width, long long height, std::size_t layers) {
    if (width <= 0 || height <= 0) return std::nullopt;  // no size: the callers say so themselves
    if (!isWithinDrawingLimits(width, height)) return "the drawing is larger than a PSD file of this app may be";
    if (!isWithinDrawingLayerLimits(layers, width, height))
        return "the drawing has more layers than a PSD file of its size may hold";
    return std::nullopt;
}

}  // namespace

std::optional<PSDDrawing> psdDrawingForDocument(Document& document, std::string* reason) {
    PSDDrawing drawing;
    const auto size = document.paperSettings().size();
    drawing.width = static_cast<int>(size.width);
    drawing.height = static_cast<int>(size.height);
    drawing.dpi = static_cast<int>(document.paperSettings().dpi());
    const auto& layers = document.layers();
    if (auto refusal = refusalOfDrawing(drawing.width, drawing.height, layers.size())) {
        if (reason) *reason = *refusal;
        return std::nullopt;
    }
    document.downloadLayerContents();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& layer = *layers[i];
        PSDDrawingLayer out;
        out.name = psdLayerName(i);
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
            out.pixels = canvasSizedPixels(*image, drawing.width, drawing.height);
        }
        drawing.layers.push_back(std::move(out));
    }
    return drawing;
}

std::optional<PSDDrawing> psdDrawingForDocumentAtURL(const std::filesystem::path& url, std::string* reason) {
    auto fail = [&](std::string why) -> std::optional<PSDDrawing> {
        if (reason) *reason = std::move(why);
        return std::nullopt;
    };
    auto package = UnopenedPackage::read(url);
    if (!package) return fail("the drawing's properties cannot be read");
    // The walk hands over a layer without an image both when it has no file (an empty
    // layer) and when its file cannot be read; only the properties tell them apart.
    std::vector<bool> layerHasFile;
    const platform::Value properties(package->properties());
    if (const auto* layers = properties["Layers"].asArray())
        for (const auto& layer : *layers) layerHasFile.push_back(layer["File"].asString() != nullptr);

    PSDDrawing drawing;
    std::optional<std::size_t> unreadable;
    std::optional<std::string> refusal;
    const bool walked = enumerateLayersForDocumentAtURL(
        url,
        [&](const UnopenedLayerBegin& begin) {
            drawing.width = static_cast<int>(begin.width);
            drawing.height = static_cast<int>(begin.height);
            drawing.dpi = static_cast<int>(begin.dpi);
            refusal = refusalOfDrawing(drawing.width, drawing.height, begin.layerCount);
        },
        [&](const RasterImage* image, bool hidden, int compositingMode, float opacity) {
            if (refusal) return;  // nothing is gathered for a drawing that is not written
            const std::size_t index = drawing.layers.size();
            if (!image && index < layerHasFile.size() && layerHasFile[index] && !unreadable) unreadable = index;
            PSDDrawingLayer out;
            out.name = psdLayerName(index);
            out.compositingMode = compositingMode;
            out.opacity = opacity * 100;
            out.hidden = hidden;
            if (image && drawing.width > 0 && drawing.height > 0)
                out.pixels = canvasSizedPixels(*image, drawing.width, drawing.height);
            drawing.layers.push_back(std::move(out));
        },
        nullptr);
    if (!walked) return fail("the drawing's properties cannot be read");
    if (refusal) return fail(*refusal);
    // A layer that cannot be read stops the export, as for an open drawing.
    if (unreadable) return fail("the contents of layer " + std::to_string(*unreadable) + " cannot be read");
    if (drawing.width <= 0 || drawing.height <= 0) return fail("the drawing has no size");
    return drawing;
}

PSDWriteResult createPSDFile(const PSDDrawing& drawing, const std::filesystem::path& path, PSDWriter* writer) {
    PSDWriter own;
    PSDWriter& target = writer ? *writer : own;
    if (auto refusal = refusalOfDrawing(drawing.width, drawing.height, drawing.layers.size()))
        return {PSDWriteResult::Status::failed, *refusal};
    target.documentWidth = drawing.width;
    target.documentHeight = drawing.height;
    if (PSDWriteResult added = psdAddDrawingLayers(target, drawing); !added.written()) return added;
    return target.createPSDFile(path.string());
}

}  // namespace lumigra
