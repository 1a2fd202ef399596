#pragma once

// The canvas cursor: the current brush's dab outline (or a crosshair when the dab is too
// small to read), or a mode icon for the zoom and hand tools. Positions and sizes are in
// the drawable's coordinates (view pixels). Callers hold the engine lock; loading tips
// and drawing need the canvas's GL context current.

#include <cstdint>
#include <string>

class EngineBrush;
struct EngineProgram;
struct EngineTouchEvent;

enum : uint32_t { kCursorZoomIn = 0, kCursorZoomOut = 1, kCursorHand = 2, kCursorBrush = 3 };

struct EngineCursor {
    uint32_t mode = kCursorBrush;
    float screenScale = 1;
    float size = 20;  // half the dab's width at view scale 1
    float rotation[2] = {1, 0};  // cosine, sine
    float stretch[2] = {1, 1};
    float viewScale = 1;
    float alpha = 1;
    float position[2] = {0, 0};
    float minimumDabSize = 10;
    int32_t crosshairLength = 9;
    int32_t crosshairGap = 4;
    const char* tipName = nullptr;      // owned copy, or none
    const char* textureName = nullptr;  // owned copy of the name the texture was acquired under
    uint32_t texture = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    float rect[4] = {0, 0, -1, -1};
    EngineProgram* basicProgram = nullptr;
    EngineProgram* cursorProgram = nullptr;
    EngineProgram* colorProgram = nullptr;
};

// Starts at the position of the last cursor created or moved in this process.
EngineCursor* cursorCreate(float screenScale);
void cursorFree(EngineCursor* cursor);

// Modes 0–2 show their icon; mode 3 the brush tip.
void cursorSetMode(EngineCursor* cursor, uint32_t mode);
uint32_t cursorGetMode(const EngineCursor* cursor);
void cursorSetPosition(EngineCursor* cursor, float x, float y);
void cursorSetSize(EngineCursor* cursor, float size);
void cursorSetViewScale(EngineCursor* cursor, float scale);
// Takes the tip of the brush element (its dab image; none for kinds without one) and, in
// brush mode, loads it. A generated dab ("brushDab:…") has no image to show.
void cursorSetTip(EngineCursor* cursor, EngineBrush* brush);
// Turns and stretches the dab as the brush would lay it; a pencil sample (or none) adds
// its azimuth and tilt.
void cursorUpdateOrientation(EngineCursor* cursor, const EngineTouchEvent* pencil, EngineBrush* brush);
void cursorDraw(EngineCursor* cursor, float x, float y, float w, float h);
// The box (x, y, w, h in view pixels) cursorDraw can touch; lineWidth is the GL line
// width the crosshair will be drawn with. False when there is no cursor.
bool cursorGetDrawnBounds(const EngineCursor* cursor, float lineWidth, float out[4]);

