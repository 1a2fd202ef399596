#include "documents/psd/PSDDrawing.h"

#include "documents/psd/PSDBlendModes.h"

#include <cstring>

namespace lumigra {
namespace {

std::vector<uint8_t> placedInCanvas(PSDReadLayer& layer, int width, int height)
{
    if (layer.pixelsWidth == width && layer.pixelsHeight == height)
        return std::move(layer.pixels);  // already covers the canvas
    std::vector<uint8_t> canvas(size_t(width) * size_t(height) * 4, 0);
    size_t rowBytes = size_t(layer.pixelsWidth) * 4;
    for (int y = 0; y < layer.pixelsHeight; ++y)
        std::memcpy(canvas.data() + (size_t(layer.pixelsTop + y) * size_t(width) + size_t(layer.pixelsLeft)) * 4,
                    layer.pixels.data() + size_t(y) * rowBytes, rowBytes);
    return canvas;
}

} // namespace

PSDDrawing psdDrawingFromDocument(PSDReadDocument document)
{
    PSDDrawing drawing;
    drawing.width = document.width;
    drawing.height = document.height;
    for (PSDReadLayer& layer : document.layers) {
        if (layer.kind != PSDLayerKind::pixel)
            continue;
        PSDDrawingLayer imported;
        imported.name = std::move(layer.name);
        imported.compositingMode = psdCompositingModeForReaderValue(layer.blendValue);
        imported.opacity = float(layer.opacity) * 100.0f / 255.0f;
        imported.hidden = !layer.visible;
        imported.alphaLocked = layer.transparencyProtected;
        imported.grouped = layer.clipping;
        if (layer.hasPixels()) {
            imported.pixels = placedInCanvas(layer, drawing.width, drawing.height);
            std::vector<uint8_t>().swap(layer.pixels);  // freed as soon as it is placed
        }
        drawing.layers.push_back(std::move(imported));
    }
    if (drawing.layers.empty()) {
        PSDDrawingLayer background;
        background.name = "Background";
        background.pixels = std::move(document.composite);
        drawing.layers.push_back(std::move(background));
    }
    return drawing;
}

PSDWriteResult psdAddDrawingLayers(PSDWriter& writer, PSDDrawing drawing)
{
    size_t expected = size_t(drawing.width) * size_t(drawing.height) * 4;
    for (PSDDrawingLayer& layer : drawing.layers) {
        PSDLayerImage image{std::move(layer.pixels), drawing.width, drawing.height};
        if (image.pixels.empty())
            image.pixels.assign(expected, 0);
        PSDLayerSettings settings;
        settings.name = std::move(layer.name);
        settings.opacity = layer.opacity / 100.0f;
        settings.visible = !layer.hidden;
        settings.blendMode = psdBlendIndexForCompositingMode(layer.compositingMode);
        settings.grouped = layer.grouped;
        settings.alphaLocked = layer.alphaLocked;
        if (PSDWriteResult added = writer.addLayer(std::move(image), std::move(settings)); !added.written())
            return added;
    }
    return {PSDWriteResult::Status::written, {}};
}

} // namespace lumigra
