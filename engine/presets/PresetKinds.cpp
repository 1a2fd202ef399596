/*
 * Recovers the concrete type of a preset's brush by comparing the free operation stored beside it,
 * then casting. A lookup for a kind other than the one held gives null, and a returned pointer
 * still belongs to the preset.
 */
#include "engine/presets/PresetKinds.h"

#include "engine/brushes/Brush.h"
#include "engine/brushes/Dual.h"
#include "engine/brushes/Eraser.h"
#include "engine/brushes/Pixelator.h"
#include "engine/brushes/Smudge.h"

namespace {

// The static_cast does no checking of its own. It is valid only because each brush is stored with
// the free operation of its own type, so Kind and free must always be paired correctly.
template <class Kind>
Kind* held(const EnginePreset& preset, EngineElementFree free)
{
    return preset.brush.isKind(free) ? static_cast<Kind*>(preset.brush.element) : nullptr;
}

} // namespace

Brush* presetBrushAsBrush(const EnginePreset& preset) { return held<Brush>(preset, brushFree); }
Dual* presetBrushAsDual(const EnginePreset& preset) { return held<Dual>(preset, dualFree); }
Eraser* presetBrushAsEraser(const EnginePreset& preset) { return held<Eraser>(preset, eraserFree); }
AlphaBrush* presetBrushAsAlphaBrush(const EnginePreset& preset) { return held<AlphaBrush>(preset, alphaBrushFree); }
Smudge* presetBrushAsSmudge(const EnginePreset& preset) { return held<Smudge>(preset, smudgeFree); }
Pixelator* presetBrushAsPixelator(const EnginePreset& preset) { return held<Pixelator>(preset, pixelatorFree); }

// A preset holding a Smudge or a Pixelator gives false.
bool presetBrushIsBrushFamily(const EnginePreset& preset)
{
    return presetBrushAsBrush(preset) || presetBrushAsDual(preset) || presetBrushAsEraser(preset) ||
           presetBrushAsAlphaBrush(preset);
}
