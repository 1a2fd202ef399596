#include "documents/psd/PSDDrawing.h"

#include "documents/psd/PSDText.h"

#include "documents/psd/PSDBlendModes.h"

#include <algorithm>
#include <cmath>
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

namespace {

// A group as the layers inside it see it.
struct ImportedGroup {
    std::string name;
    bool hidden = false;
    float opacity = 1;  // 0–1
    PSDBlendKey key{'p', 'a', 's', 's'};
    bool warned = false;
};

bool isPlainGroupKey(const PSDBlendKey& key)
{
    return key == PSDBlendKey{'p', 'a', 's', 's'} || key == PSDBlendKey{'n', 'o', 'r', 'm'};
}

std::string quotedName(const std::string& name) { return "\u201c" + name + "\u201d"; }

// The layer's own blend key, mapped; a key without a mode of its own is said so.
void mapLayerBlend(const PSDReadLayer& layer, PSDDrawingLayer& imported, std::vector<std::string>& warnings)
{
    imported.compositingMode = psdCompositingModeForReaderValue(layer.blendValue);
    if (psdReaderValueIsExact(layer.blendValue))
        return;
    warnings.push_back(psdText("The layer %1$@ uses the blend mode %2$@, which Lumigra does not have: it is shown as %3$@.",
                                       {quotedName(imported.name), psdWord(psdBlendModeName(layer.blendKey)),
                                        psdWord(psdCompositingModeName(imported.compositingMode))}));
}

// Hidden groups hide their layers, opacities multiply, and a group's blend mode passes to
// those of its layers that blend normally: exact for a group of one layer, near enough
// for most others, and said so.
void applyGroups(PSDDrawingLayer& layer, const std::vector<size_t>& enclosing, std::vector<ImportedGroup>& groups,
                 std::vector<std::string>& warnings)
{
    for (auto it = enclosing.rbegin(); it != enclosing.rend(); ++it) {  // innermost first
        ImportedGroup& group = groups[*it];
        layer.hidden = layer.hidden || group.hidden;
        layer.opacity *= group.opacity;
        if (isPlainGroupKey(group.key))
            continue;
        std::optional<int> value = psdReaderBlendValue(group.key);
        int mode = value ? psdCompositingModeForReaderValue(*value) : 0;
        if (layer.compositingMode == 0)
            layer.compositingMode = mode;
        if (!group.warned) {
            group.warned = true;
            warnings.push_back(psdText(
                "The group %1$@ uses the blend mode %2$@: its layers were given %3$@ one by one, so they may look "
                "different where they overlap.",
                {quotedName(group.name), psdWord(psdBlendModeName(group.key)), psdWord(psdCompositingModeName(mode))}));
        }
    }
}

} // namespace

PSDDrawing psdDrawingFromDocument(PSDReadDocument document)
{
    PSDDrawing drawing;
    drawing.width = document.width;
    drawing.height = document.height;
    if (document.resolution)
        drawing.dpi = std::max(1, int(std::lround(*document.resolution)));
    std::vector<ImportedGroup> groups;
    std::vector<size_t> open;                     // the groups around the next record, outermost first
    std::vector<std::vector<size_t>> enclosing;   // per imported layer
    for (PSDReadLayer& layer : document.layers) {
        if (layer.kind == PSDLayerKind::groupEnd) {  // records run bottom first: the divider opens
            groups.emplace_back();
            open.push_back(groups.size() - 1);
            continue;
        }
        if (layer.kind == PSDLayerKind::groupStart) {
            if (open.empty())
                continue;  // a group without its divider: nothing of it reaches a layer
            ImportedGroup& group = groups[open.back()];
            group.name = layer.name;
            group.hidden = !layer.visible;
            group.opacity = float(layer.opacity) / 255.0f;
            group.key = layer.blendKey;
            open.pop_back();
            continue;
        }
        if (layer.kind != PSDLayerKind::pixel)
            continue;
        PSDDrawingLayer imported;
        imported.name = std::move(layer.name);
        mapLayerBlend(layer, imported, drawing.warnings);
        imported.opacity = float(layer.opacity) * 100.0f / 255.0f;
        imported.hidden = !layer.visible;
        imported.alphaLocked = layer.transparencyProtected;
        imported.grouped = layer.clipping;
        if (layer.hasPixels()) {
            imported.pixels = placedInCanvas(layer, drawing.width, drawing.height);
            std::vector<uint8_t>().swap(layer.pixels);  // freed as soon as it is placed
        }
        drawing.layers.push_back(std::move(imported));
        enclosing.push_back(open);
    }
    // Group settings are known only once each group's top record was read.
    for (size_t i = 0; i < drawing.layers.size(); ++i)
        applyGroups(drawing.layers[i], enclosing[i], groups, drawing.warnings);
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
    writer.resolution = drawing.dpi;
    for (size_t index = 0; index < drawing.layers.size(); ++index) {
        PSDDrawingLayer& layer = drawing.layers[index];
        PSDLayerImage image{std::move(layer.pixels), drawing.width, drawing.height};
        if (image.pixels.empty())
            image.pixels.assign(expected, 0);
        PSDLayerSettings settings;
        settings.name = std::move(layer.name);
        settings.opacity = layer.opacity / 100.0f;
        settings.visible = !layer.hidden;
        settings.blendMode = psdBlendIndexForCompositingMode(layer.compositingMode);
        // The paper and the layer above it never clip in a drawing: written unclipped, so
        // that readers compose them the same.
        settings.grouped = layer.grouped && index >= 2;
        settings.alphaLocked = layer.alphaLocked;
        if (PSDWriteResult added = writer.addLayer(std::move(image), std::move(settings)); !added.written())
            return added;
    }
    return {PSDWriteResult::Status::written, {}};
}

} // namespace lumigra
