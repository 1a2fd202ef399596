/*
 * Takes a brush through a stroke and holds the references it draws with. beginStroke clears the
 * stroke's counters, drawSegment lays quads into batches, endStroke notes whether anything was
 * laid, and flush draws either the waiting quads or a single tap. saveState and restoreState
 * bracket a stroke end that may be taken back. Programs and textures are shared by reference, so
 * the setters and the destructor give back what was taken.
 */
#include "engine/brushes/Brush.h"

#include "engine/brushes/BrushDrawList.h"
#include "engine/brushes/BrushInternal.h"
#include "engine/brushes/BrushRandom.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineProgram.h"
#include "engine/textures/TextureCache.h"

#include <cmath>
#include <cstring>

using namespace brush_detail;

// What a tentative stroke end may change and must give back.
struct Brush::Saved {
    // saveState fills these by position, so the order must match its list: two swapped floats
    // would still compile. A new member also needs its line in restoreState.
    uint8_t firstSegment;
    float lastStampX, lastStampY;
    float targetWidth, leftoverDistance, strokeDistance, currentWidth, segmentStartWidth;
    int64_t lastRandom;
    float radius, stampAlpha;
    BrushJitterState jitter;
    float jittersFlow, jittersFlowVariance;
    float tiltFactor, previousAltitude;
    BrushMixing mixing;
};

Brush::Brush()
{
    // Dab coordinates are the same for every quad: (0, 0), (0, 1), (1, 0), (1, 1).
    static constexpr float kCorner[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    // Vertex 6, the third of quad 1, has 6 % 4 = 2 and gets (1, 0). The corner order has to fit
    // triangles indexed 0, 1, 2 and 1, 3, 2.
    for (size_t v = 0; v < vertices.size(); ++v) std::memcpy(vertices[v].uv, kCorner[v % 4], sizeof kCorner[0]);
}

Brush::~Brush()
{
    releaseDabs(dabNames, dabTextures);
    releaseDabs(tap.dabNames, tap.dabTextures);
    if (textureSettings.textureName) textureRelease(textureSettings.textureName->c_str());
    programRelease(program);
    programRelease(tap.program);
    delete saved;
}

Brush* brushCreate()
{
    brushRandomSeedFromTime();
    return new Brush;
}

void brushFree(EngineElement* element) { delete static_cast<Brush*>(element); }

EnginePropertySetter Brush::propertySetter() const { return brushSetProperty; }

// Other kinds of element, null keys and unknown keys are ignored. "brushWidth" moves only the
// target width, so the current width does not jump; brushSetWidth sets all three.
void brushSetProperty(const EnginePropertyChange& change)
{
    auto* brush = dynamic_cast<Brush*>(change.element);
    if (!brush || !change.key) return;
    if (brushSetColorProperty(change.key, brush->color, change.value)) return;
    if (std::strcmp(change.key, "brushWidth") == 0)
        brush->targetWidth = change.value;
    else if (std::strcmp(change.key, "textureBlendFactor") == 0)
        brush->textureSettings.textureBlendFactor = change.value;
}

void brushSetWidth(Brush* brush, float width)
{
    brush->currentWidth = brush->segmentStartWidth = brush->targetWidth = width;
}

float brushGetWidth(const Brush* brush) { return brush->currentWidth; }

namespace {

// Whole turns are lost: 0.5 and 0.5 + 2π store the same pair up to rounding, and the getters work
// from the pair alone.
void storeAngle(float pair[2], float angle)
{
    pair[0] = std::cos(angle);
    pair[1] = std::sin(angle);
}

}  // namespace

void brushSetRotation(Brush* brush, float angle) { storeAngle(brush->rotation, angle); }
float brushGetRotation(const Brush* brush) { return signedAngle(brush->rotation[0], brush->rotation[1]); }
void brushSetPencilRotation(Brush* brush, float angle) { storeAngle(brush->pencilRotation, angle); }
float brushGetPencilRotation(const Brush* brush)
{
    return signedAngle(brush->pencilRotation[0], brush->pencilRotation[1]);
}
void brushSetTapRotation(Brush* brush, float angle) { storeAngle(brush->tap.rotation, angle); }
float brushGetTapRotation(const Brush* brush) { return signedAngle(brush->tap.rotation[0], brush->tap.rotation[1]); }

void brushSetColor(Brush* brush, const float rgba[4]) { std::memcpy(brush->color, rgba, sizeof brush->color); }
const float* brushGetColor(const Brush* brush) { return brush->color; }

// The new program is taken before the old one is released, so setting the same name again does not
// drop its reference in between.
void Brush::setShader(const char* name)
{
    EngineProgram* previous = program;
    program = name ? programGet(name) : nullptr;
    programRelease(previous);
}

void brushSetTapShader(Brush* brush, const char* name)
{
    EngineProgram* previous = brush->tap.program;
    brush->tap.program = name ? programGet(name) : nullptr;
    brush->tap.programName = name ? std::optional<std::string>(name) : std::nullopt;
    programRelease(previous);
}

void Brush::setRandomState(const std::vector<int64_t>& state)
{
    if (!state.empty()) lastRandom = state.front();
}

void Brush::beginStroke()
{
    firstSegment = 1;
    nothingDrawn = 1;
    tapPending = 0;
    quadsDrawn = batchQuads = positionCount = colorCount = 0;
    leftoverDistance = strokeDistance = 0;
    strokeStartSet = 0;
    if (mixingActive(*this) && mixing.mixRateIn > 0) mixingStart(*this);
    if (jitterActive(*this)) {
        jitter.restart = 1;
        jitter.phase = 0;
    }
    // With the stroke filter on, or no canvas to ask, the countdown starts at a full period;
    // otherwise it starts at 1.
    if (autoOriented) {
        bool filterEnabled = true;
        if (EngineCanvas* owner = canvas()) filterEnabled = canvasIsStrokeFilterEnabled(owner);
        autoOrientCountdown = filterEnabled ? period : 1;
    }
    strokeTextureOffset(*this);
}

// The tap is only noted here, because its scale and rectangle arrive with flush. Mixing writes are
// flushed under the same test that started mixing in beginStroke.
void Brush::endStroke()
{
    if (nothingDrawn) tapPending = 1;
    if (mixingActive(*this) && mixing.mixRateIn > 0) flushColorWrites(*this);
}

uint8_t Brush::flush(const EngineBrushFlush& request)
{
    if (quadsDrawn == 0 && tapPending) {
        if (alphaFlag) {
            // The coverage of a stroke that laid nothing is full: the colour shows everywhere
            // the stroke layer is drawn.
            if (!request.keepTarget) {
                // A recorded fill keeps its place among the batches; clearing at once would come
                // before batches still waiting in the list.
                if (BrushDrawList* list = brushDrawList()) {
                    list->addWhiteFill();
                } else {
                    glClearColor(1, 1, 1, 1);
                    glClear(GL_COLOR_BUFFER_BIT);
                }
            }
            return 1;
        }
        drawTap(EngineBrushTap{lastStampX, lastStampY, request.scale, request.rect});
        tapPending = 0;
        return 1;
    }
    if (batchQuads > 0) {
        drawBatch(*this, false);
        unbind(*this);
    }
    return 1;
}

// One copy is held and reused, so a second call overwrites the first and calls do not nest.
// writeBack is switched off only after the copy is taken.
void Brush::saveState()
{
    if (!saved) saved = new Saved;
    *saved = Saved{firstSegment,  lastStampX,   lastStampY,  targetWidth, leftoverDistance,   strokeDistance,
                   currentWidth,  segmentStartWidth, lastRandom, radius,  stampAlpha,         jitter,
                   jittersFlow,   jittersFlowVariance, tiltFactor, previousAltitude, mixing};
    mixing.writeBack = 0;
}

// Does nothing without a saved state. The copy stays, so it can be restored again. Counters such
// as quadsDrawn and batchQuads are not part of it and keep their values.
void Brush::restoreState()
{
    if (!saved) return;
    const Saved& s = *saved;
    firstSegment = s.firstSegment;
    lastStampX = s.lastStampX;
    lastStampY = s.lastStampY;
    targetWidth = s.targetWidth;
    leftoverDistance = s.leftoverDistance;
    strokeDistance = s.strokeDistance;
    currentWidth = s.currentWidth;
    segmentStartWidth = s.segmentStartWidth;
    lastRandom = s.lastRandom;
    radius = s.radius;
    stampAlpha = s.stampAlpha;
    jitter = s.jitter;
    jittersFlow = s.jittersFlow;
    jittersFlowVariance = s.jittersFlowVariance;
    tiltFactor = s.tiltFactor;
    previousAltitude = s.previousAltitude;
    mixing = s.mixing;
    // Must follow the copy of the whole mixing block, which would otherwise overwrite it.
    mixing.writeBack = 1;
}
