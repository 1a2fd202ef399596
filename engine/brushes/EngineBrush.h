#pragma once

// The brush family: the element in a preset's brush slot that turns stroke segments
// into paint. The stroke pipeline, the stroke passes and the settings interface drive
// every kind through the operations below without knowing the kind; an operation a
// kind does not offer keeps the base's behaviour, which does nothing (a flush that drew
// nothing, alpha mode 0, not an eraser).
//
// Coordinates are canvas units (paper pixels divided by the canvas scale); the canvas
// scale travels in the argument records. Angles are radians. Rectangles are four floats
// x, y, w, h; the empty rectangle is (0, 0, -1, -1).

#include "engine/elements/EngineElement.h"

#include <cstdint>
#include <vector>

struct EngineLayer;
struct EngineProgram;

// One segment of a stroke to stamp along.
struct EngineBrushSegment {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float position = 0;  // 0–1: share of the current input stretch where the segment starts
    float scale = 1;     // the canvas scale
    uint8_t stylus = 0;  // the input is a pencil
    float altitude = 0;  // pencil altitude angle
    float azimuthX = 0, azimuthY = 0;  // pencil azimuth unit vector
    float* rect = nullptr;  // receives the area the call changed, or none
};

struct EngineBrushFlush {
    float scale = 1;
    uint8_t alphaDrawn = 0;  // the alpha flush of the same step drew something
    uint8_t keepTarget = 0;
    float* rect = nullptr;
};

struct EngineBrushTap {
    float x = 0, y = 0;
    float scale = 1;
    float* rect = nullptr;
};

struct EngineBrushQuery {
    uint8_t tap = 0;  // asked for a tap
    uint8_t wet = 0;  // in wet paint
    float* out = nullptr;  // written by alphaLevel and wetOpacity
};

class EngineBrush : public EngineElement {
public:
    virtual void beginStroke() {}
    // Stamps along a segment into the bound normal target.
    virtual void drawSegment(const EngineBrushSegment& segment) {}
    // Draws what is pending; answers whether a flush happened.
    virtual uint8_t flush(const EngineBrushFlush& flush) { return 0; }
    virtual void drawTap(const EngineBrushTap& tap) {}
    virtual void endStroke() {}
    // The stamping program by name in the shader table.
    virtual void setShader(const char* name) {}
    virtual EngineProgram* getShader() const { return nullptr; }
    virtual void setRandomState(const std::vector<int64_t>& state) {}
    virtual std::vector<int64_t> getRandomState() const { return {}; }
    // The stamping records inside the element (a plain brush answers itself).
    virtual std::vector<EngineBrush*> getBrushes() { return {}; }
    // 2 or more: the stroke needs an alpha pass.
    virtual int32_t alphaMode(const EngineBrushQuery& query) const { return 0; }
    virtual void alphaLevel(const EngineBrushQuery& query) const {}
    virtual void wetOpacity(const EngineBrushQuery& query) const {}
    // The alpha-target versions, for strokes with an alpha pass.
    virtual void drawSegmentAlpha(const EngineBrushSegment& segment) {}
    virtual uint8_t flushAlpha(const EngineBrushFlush& flush) { return 0; }
    virtual void drawTapAlpha(const EngineBrushTap& tap) {}
    // Readies the stroke layer before a stroke.
    virtual void prepareStrokeLayer(EngineLayer* layer) {}
    virtual uint8_t isEraser() { return 0; }
    // Kept for the kinds that answer it; nothing asks. Answers isEraser where filled.
    virtual uint8_t reserved() { return 0; }
    // Snapshot of the stroke state, and the return to it (tentative stroke ends).
    virtual void saveState() {}
    virtual void restoreState() {}
};

// Rectangles.
constexpr float kBrushEmptyRect[4] = {0, 0, -1, -1};
void brushRectSetEmpty(float rect[4]);
bool brushRectIsEmpty(const float rect[4]);
// Unites other into rect: an empty running rectangle becomes other; an empty other is
// ignored; otherwise the union of the two spans.
void brushRectUnite(float rect[4], const float other[4]);

// A dab quad, the brush's unit of symmetry: centre and four corners in canvas units, and
// whether the copy keeps the dab's orientation (a single mirror clears it).
struct EngineBrushStamp {
    float centre[2] = {0, 0};
    float corners[4][2] = {};
    uint8_t orientationKept = 1;
};

// Copies of a dab the canvas asks for (symmetry, pattern wrap). The hook writes at most
// capacity copies and answers their count; without a hook a dab is its only copy.
constexpr int kBrushMaxStampCopies = 72;
using EngineBrushSymmetricDabs = int (*)(EngineCanvas* canvas, const EngineBrushStamp& stamp,
                                         EngineBrushStamp* copies, int capacity);
void brushInstallSymmetricDabs(EngineBrushSymmetricDabs hook);
int brushSymmetricDabs(EngineCanvas* canvas, const EngineBrushStamp& stamp, EngineBrushStamp* copies);

// The canvas's wet-paint colour map, for brushes that pick up and lay down colour. A
// sample at paper pixels answers RGBA with a negative red where there is no paint; mix
// lays a colour of the given type over a square of the given side centred at (x, y);
// blending answers whether the canvas's active tool blends colour at all.
struct EngineBrushColorMap {
    bool (*blending)(EngineCanvas* canvas) = nullptr;
    void (*sample)(EngineCanvas* canvas, float x, float y, float rgba[4]) = nullptr;
    void (*mix)(EngineCanvas* canvas, const float rgba[4], int32_t type, float x, float y, float size) = nullptr;
};
void brushInstallColorMap(const EngineBrushColorMap& colorMap);
bool brushColorMapBlending(EngineCanvas* canvas);
void brushColorMapSample(EngineCanvas* canvas, float x, float y, float rgba[4]);
void brushColorMapMix(EngineCanvas* canvas, const float rgba[4], int32_t type, float x, float y, float size);
