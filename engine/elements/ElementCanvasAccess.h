#pragma once

// What elements read of the canvas they are bound to: named settings and the canvas
// scale. The canvas supplies these through installElementCanvasAccess; until it does
// (and for an element bound to no canvas) every read answers the caller's default.

struct EngineCanvas;

struct ElementCanvasAccess {
    bool (*boolSetting)(EngineCanvas* canvas, const char* name, bool fallback) = nullptr;
    float (*floatSetting)(EngineCanvas* canvas, const char* name, float fallback) = nullptr;
    float (*scale)(EngineCanvas* canvas) = nullptr;
};

// Replaces the readers; a null member keeps answering the default. Install once, before
// strokes run. Answers the readers it replaces, so a stand-in can put them back.
ElementCanvasAccess installElementCanvasAccess(const ElementCanvasAccess& access);

bool elementCanvasBoolSetting(EngineCanvas* canvas, const char* name, bool fallback);
float elementCanvasFloatSetting(EngineCanvas* canvas, const char* name, float fallback);
// Paper pixels per canvas unit; 1 without a canvas.
float elementCanvasScale(EngineCanvas* canvas);
