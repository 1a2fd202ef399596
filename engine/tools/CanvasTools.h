#pragma once

#include <cstdint>

// The canvas's two tool slots (finger and pencil), the active tool that still holds
// wet paint, drying and the tool sounds.
struct EngineCanvas;
struct EnginePreset;

enum : int32_t {
    kToolSlotFinger = 1,
    kToolSlotStylus = 2,
};

// Loads the preset at path (none empties the slot) into the slots of mask. Changing a
// tool while paint is wet keeps the old tool as the active tool so its paint can be
// dried later, unless the new tool is wet-capable and takes the drawn area over.
void canvasSetTool(EngineCanvas* canvas, const char* path, int32_t mask);
EnginePreset* canvasGetStylusTool(EngineCanvas* canvas);
EnginePreset* canvasGetFingerTool(EngineCanvas* canvas);
// Dries and releases the active tool, when there is one.
void canvasReleaseActiveTool(EngineCanvas* canvas);
// True while a stroke pass other than the empty one is installed or the colour map
// holds paint.
bool canvasIsWet(EngineCanvas* canvas);
// Dries the wet paint: commits the open stroke pass and clears the colour map, as one
// undoable step when there was paint in the map.
void canvasDry(EngineCanvas* canvas);
// One stroke sound from the two paths (either may be none) for the slots of mask.
void canvasSetToolSounds(EngineCanvas* canvas, const char* forwardPath, const char* backwardPath, int32_t mask);
