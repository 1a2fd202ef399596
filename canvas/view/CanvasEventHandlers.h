#pragma once

// Who answers the engine's events. Each concern is one small interface, implemented by
// the part of the app that owns it (the canvas screen's undo bridge, sticker controller,
// registry of panels, …); the engine's callback table (CanvasCallbacks.cpp) calls the
// handler of each slot directly. A slot whose handler is not set does what the engine
// does without a host: nothing, allow, or keep the point.

#include "engine/canvas/EngineCanvas.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>

namespace lumigra {

class UndoOperation;

// The canvas was created (its first frame) or is about to be freed; both under the lock.
class CanvasLifecycleHandler {
public:
    virtual ~CanvasLifecycleHandler() = default;
    virtual void canvasWasInitialized(EngineCanvas* canvas) = 0;
    virtual void canvasWasDestroyed(EngineCanvas* canvas) = 0;
};

// Undo commands the engine registers, and its undo gestures.
class CanvasUndoHandler {
public:
    virtual ~CanvasUndoHandler() = default;
    virtual void registerUndoOperation(const std::shared_ptr<UndoOperation>& operation) = 0;
    virtual void engineRollback() = 0;
    virtual void engineUndo() = 0;
    virtual void engineRedo() = 0;
    virtual void beginUndoGrouping() = 0;
    virtual void endUndoGrouping() = 0;
};

// Changes of the layer list, layer fields and guides, for the model that mirrors them.
class CanvasLayerHandler {
public:
    virtual ~CanvasLayerHandler() = default;
    virtual void layerWasCreated(EngineCanvas* canvas, EngineLayer* layer, int32_t index) = 0;
    virtual void layerWasDeleted(EngineCanvas* canvas, EngineLayer* layer, int32_t index) = 0;
    virtual void layerWasMoved(EngineCanvas* canvas, EngineLayer* layer, int32_t from, int32_t to) = 0;
    virtual void layerFieldWasUpdated(EngineCanvas* canvas, EngineLayer* layer, int32_t field, int32_t index) = 0;
    virtual void guidesFieldWasUpdated(EngineCanvas* canvas, int32_t field) = 0;
};

// Pixels the cutter took out of a layer: 4 bytes per pixel, or 1 for alpha-only layers.
class CanvasCutHandler {
public:
    virtual ~CanvasCutHandler() = default;
    virtual void layerWasCut(const uint8_t* pixels, int32_t width, int32_t height, int bytesPerPixel) = 0;
};

// The floating sticker appeared, went, or one of its fields changed.
class CanvasStickerHandler {
public:
    virtual ~CanvasStickerHandler() = default;
    virtual void stickerWasCreated(bool allowPatternCreation) = 0;
    virtual void stickerWasDeleted() = 0;
    virtual void stickerFieldWasUpdated(int32_t field) { (void)field; }
};

// The interaction state machine: asked before every change, told after it.
class CanvasStateHandler {
public:
    virtual ~CanvasStateHandler() = default;
    virtual bool canvasStateShouldChange(int32_t from, int32_t to) = 0;
    virtual void canvasStateDidChange(int32_t from, int32_t to) = 0;
};

// The paper's view transform changed (in view points).
class CanvasTransformHandler {
public:
    virtual ~CanvasTransformHandler() = default;
    virtual void canvasTransformDidChange(const platform::AffineTransform& from, const platform::AffineTransform& to) = 0;
};

// A colour the long press or the eyedropper picked (location in view points).
class CanvasColorPickHandler {
public:
    virtual ~CanvasColorPickHandler() = default;
    virtual void colorWasPicked(platform::Point location, platform::Color color, bool continuously) = 0;
};

// The engine's warnings to the user (1: a finger touch did nothing, fingers set so).
class CanvasWarningHandler {
public:
    virtual ~CanvasWarningHandler() = default;
    virtual void canvasWarning(int32_t code) = 0;
};

// A tool that paints its strokes itself (a pattern with a gradient).
class CanvasDrawOverrideHandler {
public:
    virtual ~CanvasDrawOverrideHandler() = default;
    virtual bool overrideDraw(float x, float y, bool initialization, float* opacity, int32_t* mode) = 0;
};

// A ruler's hold on strokes: touches and stroke points in engine pixels moved onto it.
// Asked only while the view says the ruler transforms them (setTransformsTouches,
// setTransformsPoints), so a canvas without a ruler pays nothing per point.
class CanvasPointTransformHandler {
public:
    virtual ~CanvasPointTransformHandler() = default;
    virtual platform::Point transformTouch(platform::Point point, bool initialization) = 0;
    virtual platform::Point transformPoint(platform::Point point) = 0;
};

// The handlers of one canvas view, none owned: whoever sets them clears them before
// going away.
struct CanvasEventHandlers {
    CanvasLifecycleHandler* lifecycle = nullptr;
    CanvasUndoHandler* undo = nullptr;
    CanvasLayerHandler* layers = nullptr;
    CanvasCutHandler* cut = nullptr;
    CanvasStickerHandler* stickers = nullptr;
    CanvasStateHandler* state = nullptr;
    CanvasTransformHandler* transform = nullptr;
    CanvasColorPickHandler* colorPick = nullptr;
    CanvasWarningHandler* warnings = nullptr;
    CanvasDrawOverrideHandler* drawOverride = nullptr;
    CanvasPointTransformHandler* points = nullptr;
};

}  // namespace lumigra
