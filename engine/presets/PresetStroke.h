#pragma once

// The stroke pipeline of a preset: begin, then for every input point the pressure
// ramp, the animator's sample and the filter; the filtered points are cut into
// segments, the animator sets properties along each and the brush stamps them into the
// canvas's stroke pass. The end commits the stroke through the pass, which registers
// its undo. Every operation accepts a preset of none (begin and tap then warn the host).

#include "engine/presets/EnginePreset.h"

#include <cstdint>
#include <vector>

struct EngineCanvas;
struct EngineLayer;
struct EngineStrokePass;
struct EngineTouchEvent;
class EngineBrush;

void presetBeginStroke(EnginePreset* preset, EngineTouchEvent* point);
void presetMoveStroke(EnginePreset* preset, EngineTouchEvent* point);
void presetEndStroke(EnginePreset* preset, EngineTouchEvent* point);
void presetTapAt(EnginePreset* preset, EngineTouchEvent* point);
void presetRedrawLine(EnginePreset* preset, EngineTouchEvent* start, EngineTouchEvent* current);
void presetFinishLine(EnginePreset* preset, EngineTouchEvent* start, EngineTouchEvent* end);
void presetFinishStroke(EnginePreset* preset, bool final);

EngineBrush* presetGetBrush(EnginePreset* preset);
bool presetUsesAlphaPass(EnginePreset* preset, bool tap);
int32_t presetGetStrokeCompositingMode(EnginePreset* preset);
float presetGetLayerOpacity(EnginePreset* preset);
int32_t presetGetWet(EnginePreset* preset);
float presetGetEndDistance(EnginePreset* preset);
bool presetDefersRendering(EnginePreset* preset);
bool presetIsRedrawing(EnginePreset* preset);
bool presetAllowsStraightLine(EnginePreset* preset);
int32_t presetGetStrokeMaskMode(EnginePreset* preset);
int32_t presetGetAlphaMaskMode(EnginePreset* preset);
bool presetHasDarkenEdges(EnginePreset* preset);
// Darkens the edges of the paint in stroke layer S (coloured by O) into the target over
// the preset's drawn area. False, with nothing changed, when neither pass is enabled or
// nothing was drawn: the caller then merges the paint plainly.
bool presetDarkenEdges(EnginePreset* preset, EngineLayer* S, EngineLayer* O, EngineLayer* T);
void presetCopyDirtyRect(EnginePreset* preset, EnginePreset* other);
void presetSetDirtyRectFromCanvas(EnginePreset* preset);
// A drawn area in canvas units as paper pixels, one pixel wider on the origin side and
// two on the size side (antialiasing), clipped to the paper; false (and the empty
// rectangle) when nothing of it is on the paper.
bool presetDrawnAreaInPaperPixels(const EngineCanvas* canvas, const float rect[4], float out[4]);
// The brush width for the size label and the cursor: canvas units, or on screen.
float presetGetBrushDisplayWidth(EnginePreset* preset, bool canvasUnits);

// Segments of the points gathered since the last call; the last point stays as the
// start of the next batch. Positions are the share of the batch's length before each.
struct PresetSegment {
    float startX, startY, endX, endY;
    float position;
};
std::vector<PresetSegment> presetTakeSegments(EnginePreset* preset);
