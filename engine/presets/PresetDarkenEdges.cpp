#include "engine/presets/PresetStroke.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/edges/DarkenEdges.h"
#include "engine/passes/StrokePasses.h"

#include <memory>

bool presetDarkenEdges(EnginePreset* preset, EngineLayer* S, EngineLayer* O, EngineLayer* T)
{
    if (!presetHasDarkenEdges(preset) || preset->canvas == nullptr || S == nullptr || O == nullptr || T == nullptr)
        return false;
    // The drawn area, as the stroke pass commits it: only there is paint to darken.
    const float* drawn = preset->dirtyRect;
    const StrokePassPixelRect rect =
        strokePassCommitRect(S, preset->canvas->scale, drawn[0], drawn[1], drawn[2], drawn[3]);
    if (rect.empty())
        return false;
    EngineDarkenEdgesPass passes[2];
    for (int i = 0; i < 2; ++i) {
        const PresetDarkenEdges& from = preset->darkenEdges[i];
        EngineDarkenEdgesPass& to = passes[i];
        to.enabled = from.enabled != 0;
        to.mode = static_cast<uint32_t>(from.mode);
        to.size = from.size;
        to.blurSize = from.blurSize;
        to.blurMultiplier = static_cast<float>(from.blurMultiplier);
        to.noise = from.noise;
        to.noiseFile = from.noiseFile.value_or("");
        // A faint wash gathers faint edges: the bands darken in proportion to the
        // opacity the tool lays its paint at, so the stroke stays about as opaque as
        // its opacity says.
        to.opacity = from.opacity * preset->layerOpacity;
    }
    if (!preset->darkenEdgesPrograms)
        preset->darkenEdgesPrograms = std::make_shared<EngineDarkenEdgesPrograms>();
    const EngineDarkenEdgesRegion region{rect.x, rect.y, rect.w, rect.h};
    darkenEdges(passes, S, O, T, &region, preset->darkenEdgesPrograms.get());
    return true;
}
