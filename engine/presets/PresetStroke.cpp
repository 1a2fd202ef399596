/*
 * Turns touch events into drawn strokes, taps, straight lines and lasso input for a preset. Begin,
 * move and end calls share the preset's point list: each event is converted to canvas units, fed
 * raw to the animator and, when filtering is on, through the filter; the list is then cut into
 * segments that the brush draws into the canvas's stroke pass. A stroke whose animator has an end
 * distance also keeps records, so that its tail can be redrawn until the end is known. Drawn
 * rectangles gather in the preset's dirty rectangle, which the finishing call hands to the pass
 * commit and then resets.
 */
#include "engine/presets/PresetStroke.h"

#include "engine/brushes/Brush.h"
#include "engine/brushes/BrushRandom.h"
#include "engine/brushes/Dual.h"
#include "engine/brushes/Pixelator.h"
#include "engine/brushes/Smudge.h"
#include "engine/brushes/EngineBrush.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/elements/Speed.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/layers/EngineLayer.h"
#include "engine/passes/StrokePasses.h"
#include "engine/presets/PresetKinds.h"
#include "engine/presets/PresetLasso.h"
#include "engine/presets/PresetSettings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// One sixtieth of a second in microseconds, the unit of the touch timestamps, so the filter sees
// evenly spaced samples.
constexpr uint64_t kAutocompleteStepMicros = 16667;
// The auto-complete loop ends once the filter output stops moving; this bounds it
// should a filter never settle (ten seconds of catching up at 60 steps a second).
constexpr int kAutocompleteStepLimit = 600;
// Rectangles are x, y, width, height; the negative sizes mark that nothing has been drawn, as
// opposed to a real area at the origin.
constexpr float kEmptyRect[4] = {0, 0, -1, -1};

// Null for a missing preset, a missing element and an element of another class alike, so callers
// need this one test before drawing.
EngineBrush* brushOf(EnginePreset* preset)
{
    return preset != nullptr ? dynamic_cast<EngineBrush*>(preset->brush.element) : nullptr;
}

// Strokes on a preset that is not the active tool still run through the brush and animator, but
// bind no pass target, commit nothing and leave the canvas's dirty rectangle alone.
bool isCurrent(const EnginePreset* preset) { return preset->canvas != nullptr && preset->canvas->activeTool == preset; }

bool isDrawing(const EnginePreset* preset) { return preset->layerSelectionMode == kSelectionModeDraw; }

// The switch sits on the canvas, not the preset: presetRedrawLine turns it off so that its
// computed points reach the brush unsmoothed, and presetFinishLine turns it on again.
bool filteringOn(const EnginePreset* preset) { return preset->canvas != nullptr && canvasIsStrokeFilterEnabled(preset->canvas); }

float canvasScale(const EnginePreset* preset) { return preset->canvas != nullptr ? preset->canvas->scale : 1.0f; }

bool currentLayerAlphaLocked(const EnginePreset* preset)
{
    return preset->canvas != nullptr && preset->canvas->currentLayer != nullptr &&
           layerIsAlphaLocked(preset->canvas->currentLayer);
}

void warnNoTool(EngineCanvas* canvas)
{
    if (canvas != nullptr)
        canvasReportNoTool(canvas);
}

// Zoom: the paper's displayed width over its pixel width.
float zoomOf(const EngineCanvas* canvas)
{
    if (canvas == nullptr || canvas->paperLayer == nullptr || canvas->paperWidth <= 0)
        return 1.0f;
    return canvas->paperLayer->size[0] / static_cast<float>(canvas->paperWidth);
}

// The square root softens the effect of zoom on distances: zoom 4 gives 2 and zoom 0.25 gives 0.5.
// Minus infinity is answered separately because its square root would be NaN, and fabs turns a
// negative zero into zero.
float distanceScaleOf(const EngineCanvas* canvas)
{
    const float zoom = zoomOf(canvas);
    if (zoom == -std::numeric_limits<float>::infinity())
        return std::numeric_limits<float>::infinity();
    return std::fabs(std::sqrt(zoom));
}

// Stretches the force above the minimum over the range from 0: with a minimum of 0.1, a force of
// 0.55 gives 0.45 / 0.9 = 0.5, and 0.1 or less gives 0. A minimum of 1 or more answers full
// pressure, which also keeps the divisor above zero.
float pressureOf(EngineCanvas* canvas, const EngineTouchEvent* point)
{
    const float minimum = canvas != nullptr ? canvasGetFloatParameter(canvas, "MinimumPressure") : 0.1f;
    if (minimum >= 1.0f)
        return 1.0f;
    return point->force > minimum ? (point->force - minimum) / (1.0f - minimum) : 0.0f;
}

bool pressureFlag(EngineCanvas* canvas, const EngineTouchEvent* point)
{
    return point->kind != kTouchKindFinger && canvas != nullptr && canvasGetBoolParameter(canvas, "PressureEnabled");
}

// Goes from view to paper pixels and then divides by the canvas scale. Without a canvas the view
// position is kept, and a scale of zero leaves paper pixels instead of dividing by it.
void toCanvasUnits(const EnginePreset* preset, const EngineTouchEvent* point, float& x, float& y)
{
    x = point->x;
    y = point->y;
    if (preset->canvas == nullptr)
        return;
    canvasViewToPaper(preset->canvas, point->x, point->y, &x, &y);
    const float scale = canvasScale(preset);
    if (scale != 0.0f) {
        x /= scale;
        y /= scale;
    }
}

bool isWetPass(const EngineCanvas* canvas)
{
    return canvas != nullptr && canvas->strokePass != nullptr &&
           (canvas->strokePass->type == 4 || canvas->strokePass->type == 5);
}

// Puts the right pass in place before anything is drawn. It has to run before the drawing code
// asks presetUsesAlphaPass again, because that answer depends on whether the installed pass is a
// wet one.
void prepareStrokePass(EnginePreset* preset, bool tap)
{
    EngineCanvas* canvas = preset->canvas;
    if (canvas == nullptr)
        return;
    int32_t type = 0;
    if (isDrawing(preset)) {
        const bool alpha = presetUsesAlphaPass(preset, tap);
        const bool wet = preset->layerWet != 0 && !currentLayerAlphaLocked(preset);
        // Without the alpha target the type is 2 even on a wet layer. A locked layer ends there
        // too, since the lock rules out both wet and alpha.
        type = wet && alpha ? 5 : (!wet && alpha ? 3 : 2);
    }
    // A pass of the same type is emptied and reused; the tap argument only matters when a new pass
    // is created.
    if (canvas->strokePass != nullptr && canvas->strokePass->type == type) {
        canvasStrokePassClear(canvas, 0);
        return;
    }
    // The outgoing pass may still hold an uncommitted stroke, so it is committed over the whole
    // paper before the new one replaces it.
    if (canvas->strokePass != nullptr && canvas->paperLayer != nullptr) {
        const float* bounds = layerGetBounds(canvas->paperLayer);
        canvasStrokePassCommit(canvas, 1, bounds[0], bounds[1], bounds[2], bounds[3]);
    }
    canvasSetStrokePass(canvas, strokePassCreate(type, tap ? 1 : 0));
}

// ---- the point list ----

void addPoint(EnginePreset* preset, const EngineTouchEvent* point)
{
    if (!preset->points)
        preset->points.emplace();
    float x = 0.0f;
    float y = 0.0f;
    toCanvasUnits(preset, point, x, y);

    // The animator gets the unfiltered position, one sample per event, whatever the filter makes
    // of the same point below.
    if (preset->animator) {
        EngineAnimatorPoint sample;
        sample.x = x;
        sample.y = y;
        sample.timestampUs = point->timestamp;
        sample.pressure = pressureOf(preset->canvas, point);
        sample.distanceScale = distanceScaleOf(preset->canvas);
        sample.hasPressure = pressureFlag(preset->canvas, point);
        preset->animator.element->addPoint(sample);
    }

    // The filter's output is appended as it comes, so one event need not add exactly one x, y
    // pair; presetTakeSegments works from the list and not from the events.
    const EngineFloatList input{x, y};
    if (filteringOn(preset) && preset->filter) {
        EngineFloatList output;
        preset->filter.element->filter(input, output, point->timestamp);
        preset->points->insert(preset->points->end(), output.begin(), output.end());
    } else {
        preset->points->insert(preset->points->end(), input.begin(), input.end());
    }
}

void uniteInto(float rect[4], const float other[4]) { brushRectUnite(rect, other); }

// ---- rendering ----

struct Renderer {
    // Lives for one renderSegments call and borrows all its pointers. The fields down to pressure
    // are filled in order by that call's braces, so reordering them changes their meaning.
    EnginePreset* preset;
    EngineBrush* brush;
    const EngineTouchEvent* point;
    bool current;
    bool alpha;
    bool pressure;
    // The area drawn by this call alone, used to refresh the canvas and to tell whether anything
    // was drawn; the preset's dirtyRect covers the whole stroke.
    float local[4] = {0, 0, -1, -1};
    // A dual brush's segments and flushes only stamp: the pass may hold their draws back.
    bool deferrable = dynamic_cast<Dual*>(brush) != nullptr;

    EngineBrushSegment brushSegment(float x0, float y0, float x1, float y1, float position, float* rect) const
    {
        EngineBrushSegment segment;
        segment.x0 = x0;
        segment.y0 = y0;
        segment.x1 = x1;
        segment.y1 = y1;
        segment.position = position;
        segment.scale = canvasScale(preset);
        segment.stylus = point->kind == kTouchKindPencil;
        segment.altitude = point->altitude;
        segment.azimuthX = point->azimuthX;
        segment.azimuthY = point->azimuthY;
        segment.rect = rect;
        return segment;
    }

    EngineAnimatorSegment animatorSegment(float x0, float y0, float x1, float y1, float position) const
    {
        EngineAnimatorSegment segment;
        segment.position = position;
        segment.startX = x0;
        segment.startY = y0;
        segment.endX = x1;
        segment.endY = y1;
        segment.hasPressure = pressure;
        return segment;
    }

    // Selects the alpha target (1) or the main one (0). A mask centre is passed only for the
    // provisional tail in renderDelayed; null means the drawing is settled. Each bind is paired
    // with canvasStrokePassEndTarget by the caller.
    void bind(bool alphaTarget, const float* maskCentre) const
    {
        if (deferrable)
            canvasStrokePassDeferTarget(preset->canvas, alphaTarget ? 1 : 0, maskCentre);
        else
            canvasStrokePassBindTarget(preset->canvas, alphaTarget ? 1 : 0, maskCentre);
    }

    // Draws one segment up to twice, first into the alpha target and then into the main one, each
    // with its own rectangle so that both areas are counted. A preset that is not current gets the
    // main draw without a bound target.
    void draw(float x0, float y0, float x1, float y1, float position, const float* maskCentre)
    {
        if (brush == nullptr)
            return;
        if (current && alpha) {
            float rect[4] = {0, 0, -1, -1};
            bind(true, maskCentre);
            brush->drawSegmentAlpha(brushSegment(x0, y0, x1, y1, position, rect));
            canvasStrokePassEndTarget(preset->canvas);
            unite(rect);
        }
        float rect[4] = {0, 0, -1, -1};
        if (current)
            bind(false, maskCentre);
        brush->drawSegment(brushSegment(x0, y0, x1, y1, position, rect));
        if (current)
            canvasStrokePassEndTarget(preset->canvas);
        unite(rect);
    }

    // Every drawn rectangle counts for this call and for the stroke's commit.
    void unite(const float rect[4])
    {
        uniteInto(local, rect);
        uniteInto(preset->dirtyRect, rect);
    }

    // Lets the brush emit what it still holds after a run of segments. The alpha flush has to come
    // first, because its result is handed to the main flush as alphaDrawn.
    void flush(const float* maskCentre)
    {
        if (brush == nullptr)
            return;
        float drawn[4] = {0, 0, -1, -1};
        uint8_t alphaDrawn = 0;
        if (current && alpha) {
            float rect[4] = {0, 0, -1, -1};
            bind(true, maskCentre);
            EngineBrushFlush request;
            request.scale = canvasScale(preset);
            request.rect = rect;
            alphaDrawn = brush->flushAlpha(request);
            canvasStrokePassEndTarget(preset->canvas);
            uniteInto(drawn, rect);
        }
        float rect[4] = {0, 0, -1, -1};
        if (current)
            bind(false, maskCentre);
        EngineBrushFlush request;
        request.scale = canvasScale(preset);
        request.alphaDrawn = alphaDrawn;
        request.rect = rect;
        brush->flush(request);
        if (current)
            canvasStrokePassEndTarget(preset->canvas);
        uniteInto(drawn, rect);
        unite(drawn);
    }

    // The animator is moved along each segment before that segment is drawn, so the brush draws
    // with the values belonging to it. One flush closes the whole batch.
    void renderDirect(const std::vector<PresetSegment>& segments)
    {
        for (const PresetSegment& segment : segments) {
            if (preset->animator)
                preset->animator.element->updateAlongSegment(
                    animatorSegment(segment.startX, segment.startY, segment.endX, segment.endY, segment.position));
            draw(segment.startX, segment.startY, segment.endX, segment.endY, segment.position, nullptr);
        }
        flush(nullptr);
    }

    void renderDelayed(const std::vector<PresetSegment>& segments);
};

// Draws a stroke whose last stretch depends on the distance to its end. Segments join the records
// kept from earlier calls; those farther from the end than the end distance are drawn for good,
// the rest provisionally, and they are drawn again next time. The ended phase settles everything.
void Renderer::renderDelayed(const std::vector<PresetSegment>& segments)
{
    std::vector<PresetStrokeRecord>& records = *preset->records;
    for (const PresetSegment& segment : segments) {
        // The first record is only a starting point, with no length or values; every later record
        // describes the segment that leads to it from its predecessor.
        if (records.empty())
            records.push_back(PresetStrokeRecord{segment.startX, segment.startY, {}, 0.0f});
        PresetStrokeRecord record{segment.endX, segment.endY, {},
                                  std::hypot(segment.endX - segment.startX, segment.endY - segment.startY)};
        // Values are captured now, while the animator is at this segment, because the segment may
        // be drawn several times later on.
        if (preset->animator)
            preset->animator.element->recordValues(
                animatorSegment(segment.startX, segment.startY, segment.endX, segment.endY, segment.position),
                record.values);
        records.push_back(std::move(record));
    }
    if (records.size() < 2)
        return;

    const float endDistance = presetGetEndDistance(preset);
    const bool ended = point->phase == kTouchEnded;
    // Distances count from the oldest record still held. Its own length is skipped, so the length
    // left over from a dropped predecessor does no harm.
    std::vector<float> cumulative(records.size(), 0.0f);
    for (size_t index = 1; index < records.size(); ++index)
        cumulative[index] = cumulative[index - 1] + records[index].length;
    const float sum = cumulative.back();
    // With lengths 10, 10, 10 and an end distance of 15, the segment ends lie 20, 10 and 0 from
    // the end, so the zone starts at index 2. The newest record is at distance 0 and thus inside
    // for any positive end distance.
    const auto inEndZone = [&](size_t index) { return sum - cumulative[index] < endDistance; };

    size_t zoneStart = records.size();
    for (size_t index = 1; index < records.size(); ++index) {
        if (inEndZone(index)) {
            zoneStart = index;
            break;
        }
    }
    float maskCentre[2] = {0, 0};
    // The box starts from the record before the zone, since the zone's first segment begins there.
    // Its middle, cut to whole numbers, becomes the mask centre for the provisional draws.
    if (zoneStart < records.size()) {
        float low[2] = {records[zoneStart - 1].x, records[zoneStart - 1].y};
        float high[2] = {low[0], low[1]};
        for (size_t index = zoneStart; index < records.size(); ++index) {
            low[0] = std::min(low[0], records[index].x);
            low[1] = std::min(low[1], records[index].y);
            high[0] = std::max(high[0], records[index].x);
            high[1] = std::max(high[1], records[index].y);
        }
        maskCentre[0] = std::trunc((low[0] + high[0]) / 2);
        maskCentre[1] = std::trunc((low[1] + high[1]) / 2);
        // Removes the previous call's provisional tail before this one is drawn; without it,
        // successive tails would pile up. This also happens on the ended phase, when the tail is
        // drawn for good.
        if (current)
            canvasStrokePassClear(preset->canvas, 1);
    }

    bool saved = false;
    const float* centre = nullptr;
    for (size_t index = 1; index < records.size(); ++index) {
        // The brush state is saved on entering the zone so that the next call can draw the same
        // segments from the same state. The flush pushes out what belongs to the settled part
        // before the mask centre takes effect.
        if (index == zoneStart && !ended) {
            if (brush != nullptr)
                brush->saveState();
            saved = true;
            flush(nullptr);
            centre = maskCentre;
        }
        const PresetStrokeRecord& previous = records[index - 1];
        const PresetStrokeRecord& record = records[index];
        // The fraction at the segment's end, measured over the held records and not the whole
        // stroke: 10 of 30 gives a third. A total of zero gives 1, avoiding a division by zero.
        const float position = sum > 0.0f ? cumulative[index] / sum : 1.0f;
        if (preset->animator)
            preset->animator.element->applyRecordedValues(
                animatorSegment(previous.x, previous.y, record.x, record.y, position), record.values);
        draw(previous.x, previous.y, record.x, record.y, position, centre);
    }
    flush(centre);

    // Drops the settled records but keeps the one just before the zone as the next starting point.
    // In the example with three lengths of 10, one record goes and three stay. An ended stroke
    // keeps only its last point.
    size_t dropped = 0;
    if (ended) {
        dropped = records.size() - 1;
    } else {
        while (records.size() - dropped > 1 && !inEndZone(dropped + 1))
            ++dropped;
    }
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(dropped));

    // Undoes the brush's progress through the provisional tail, which the next call draws again.
    // An ended stroke saved nothing, so its state stands.
    if (saved && brush != nullptr)
        brush->restoreState();
}

// Unites a rectangle of canvas units into the canvas's dirty rectangle.
void markCanvasDirty(EnginePreset* preset, const float rect[4])
{
    float area[4];
    if (preset->canvas != nullptr && presetDrawnAreaInPaperPixels(preset->canvas, rect, area))
        canvasUnionDirtyRect(preset->canvas, area[0], area[1], area[2], area[3]);
}

// Draws the segments gathered since the last call. True means that the active tool left a drawn
// area; presetEndStroke uses this to stop its catching-up loop.
bool renderSegments(EnginePreset* preset, const EngineTouchEvent* point)
{
    const std::vector<PresetSegment> segments = presetTakeSegments(preset);
    if (segments.empty())
        return false;
    Renderer renderer{preset, brushOf(preset), point, isCurrent(preset), presetUsesAlphaPass(preset, false),
                      pressureFlag(preset->canvas, point)};
    // The records list is created when the stroke begins, so its presence picks the same way of
    // drawing for the whole stroke.
    if (preset->records)
        renderer.renderDelayed(segments);
    else
        renderer.renderDirect(segments);

    if (renderer.current) {
        markCanvasDirty(preset, renderer.local);
        canvasStrokePassClipToMask(preset->canvas);
    }
    return renderer.current && renderer.local[2] > 0.0f && renderer.local[3] > 0.0f;
}

// An absent point list means that no stroke is open; moves and ends are then ignored until the
// next begin.
void closeStrokeLists(EnginePreset* preset)
{
    preset->points.reset();
    preset->records.reset();
}

// The brush is left out for lasso strokes, as presetBeginStroke does not start it for them. The
// filter is ended only while filtering is on, so call this before switching it off.
void endStrokeElements(EnginePreset* preset, bool withBrush)
{
    if (withBrush) {
        if (EngineBrush* brush = brushOf(preset))
            brush->endStroke();
    }
    if (filteringOn(preset) && preset->filter)
        preset->filter.element->endStroke();
    if (preset->animator)
        preset->animator.element->endStroke();
}

// A tap opens no point list: the animator is set to its middle value and the brush draws once,
// alpha target first. The alpha question is asked after the pass is prepared, because the pass
// type can change the answer.
void tap(EnginePreset* preset, const EngineTouchEvent* point)
{
    prepareStrokePass(preset, true);
    if (preset->animator)
        preset->animator.element->applyMidValue();
    EngineBrush* brush = brushOf(preset);
    float x = 0.0f;
    float y = 0.0f;
    toCanvasUnits(preset, point, x, y);
    if (brush != nullptr) {
        EngineBrushTap request;
        request.x = x;
        request.y = y;
        request.scale = canvasScale(preset);
        if (presetUsesAlphaPass(preset, true)) {
            float rect[4] = {0, 0, -1, -1};
            request.rect = rect;
            canvasStrokePassBindTarget(preset->canvas, 1, nullptr);
            brush->drawTapAlpha(request);
            canvasStrokePassEndTarget(preset->canvas);
            uniteInto(preset->dirtyRect, rect);
        }
        float rect[4] = {0, 0, -1, -1};
        request.rect = rect;
        canvasStrokePassBindTarget(preset->canvas, 0, nullptr);
        brush->drawTap(request);
        canvasStrokePassEndTarget(preset->canvas);
        uniteInto(preset->dirtyRect, rect);
    }
    markCanvasDirty(preset, preset->dirtyRect);
    canvasStrokePassClipToMask(preset->canvas);
    // Set before the commit because presetFinishStroke clears it again unless the pass asks to be
    // kept.
    preset->finished = 1;
    presetFinishStroke(preset, preset->redrawing != 0);
}

// The straight line's plan: steps of equal length and time, drawn at pressure 0.5.
struct LinePlan {
    int steps;
    uint64_t stepMicros;
    float stepX;
    float stepY;
};

// A synthetic stroke at 1400 scaled units a second, 60 steps a second. At scale and zoom 1, a
// distance of 700 takes half a second and gives 30 steps; a distance of 14 would give 0.6 and is
// raised to 2. A divisor that is not positive gives zero duration and two steps without time
// between them.
LinePlan planLine(const EnginePreset* preset, const EngineTouchEvent* start, const EngineTouchEvent* end)
{
    const float dx = end->x - start->x;
    const float dy = end->y - start->y;
    const float scale = canvasScale(preset);
    const float distanceScale = distanceScaleOf(preset->canvas);
    const float divisor = scale * distanceScale;
    const double duration = divisor > 0.0f ? std::hypot(dx, dy) / divisor / 1400.0 : 0.0;
    const int steps = static_cast<int>(std::max(duration * 60.0, 2.0));
    LinePlan plan;
    plan.steps = std::max(steps, 2);
    plan.stepMicros = static_cast<uint64_t>(duration / plan.steps * 1e6);
    plan.stepX = dx / static_cast<float>(plan.steps);
    plan.stepY = dy / static_cast<float>(plan.steps);
    return plan;
}

} // namespace

// Converts canvas units to paper pixels with a margin, then clips to the paper. On false, out
// holds the empty rectangle.
bool presetDrawnAreaInPaperPixels(const EngineCanvas* canvas, const float rect[4], float out[4])
{
    std::copy_n(kEmptyRect, 4, out);
    if (canvas == nullptr || brushRectIsEmpty(rect) || canvas->paperLayer == nullptr)
        return false;
    const float scale = canvas->scale;
    float x = std::floor(rect[0] * scale) - 1;
    float y = std::floor(rect[1] * scale) - 1;
    // The left edge has already moved out by one, so adding 2 leaves a margin that also absorbs
    // what floor cut off. At scale 2, x 10.3 and width 5.2 span 20.6 to 31; the result runs from
    // 19 to 32.
    float right = x + std::ceil(rect[2] * scale) + 2;
    float bottom = y + std::ceil(rect[3] * scale) + 2;
    const float* bounds = layerGetBounds(canvas->paperLayer);
    x = std::max(x, bounds[0]);
    y = std::max(y, bounds[1]);
    right = std::min(right, bounds[0] + bounds[2]);
    bottom = std::min(bottom, bounds[1] + bounds[3]);
    if (right <= x || bottom <= y)
        return false;
    out[0] = x;
    out[1] = y;
    out[2] = right - x;
    out[3] = bottom - y;
    return true;
}

// Empties the flat x, y list into segments. A single point gives none and stays in the list.
// Repeated points still give a segment of zero length.
std::vector<PresetSegment> presetTakeSegments(EnginePreset* preset)
{
    std::vector<PresetSegment> segments;
    if (preset == nullptr || !preset->points || preset->points->size() < 2)
        return segments;
    std::vector<float>& points = *preset->points;
    float total = 0.0f;
    for (size_t index = 2; index + 1 < points.size(); index += 2) {
        // Position is first the distance at the segment's start and becomes a fraction below. For
        // the points (0,0), (3,4), (3,10) the lengths are 5 and 6, so the positions are 0 and
        // 5/11.
        PresetSegment segment{points[index - 2], points[index - 1], points[index], points[index + 1], total};
        total += std::hypot(segment.endX - segment.startX, segment.endY - segment.startY);
        segments.push_back(segment);
    }
    const float lastX = points[points.size() - 2];
    const float lastY = points[points.size() - 1];
    // The last point stays behind as the start of the next segment, so that consecutive calls join
    // without a gap.
    points.assign({lastX, lastY});
    if (total > 0.0f) {
        for (PresetSegment& segment : segments)
            segment.position /= total;
    }
    return segments;
}

// Opens a stroke: the pass and lists are set up and the animator, filter and brush started before
// the first point is added, since addPoint already feeds the animator and filter.
void presetBeginStroke(EnginePreset* preset, EngineTouchEvent* point)
{
    if (preset == nullptr) {
        warnNoTool(point != nullptr ? point->canvas : nullptr);
        return;
    }
    if (point == nullptr)
        return;
    // Returning here leaves the point list unset; for such a preset presetEndStroke treats the
    // lift as a tap.
    if (!isDrawing(preset) && (preset->fillFlags & kFillFlagStrokes) == 0)
        return;
    if (isCurrent(preset))
        prepareStrokePass(preset, false);
    preset->points.emplace();
    if (presetGetEndDistance(preset) > 0.0f)
        preset->records.emplace();
    if (preset->animator)
        preset->animator.element->beginStroke(point->timestamp, point->kind != kTouchKindFinger);
    if (filteringOn(preset) && preset->filter)
        preset->filter.element->beginStroke(point->timestamp);
    if (isDrawing(preset)) {
        if (EngineBrush* brush = brushOf(preset))
            brush->beginStroke();
        // The press point is the stroke's first point: a fast pen's first move lands tens
        // of pixels away, and a stroke begun there leaves a gap where the pen came down.
        addPoint(preset, point);
    } else if (isCurrent(preset)) {
        presetBeginLasso(preset);
    }
}

void presetMoveStroke(EnginePreset* preset, EngineTouchEvent* point)
{
    // The list has to be checked here because addPoint would create a missing one and so start a
    // stroke without a begin.
    if (preset == nullptr || point == nullptr || !preset->points)
        return;
    if (!isDrawing(preset) && (preset->fillFlags & kFillFlagStrokes) == 0)
        return;
    addPoint(preset, point);
    if (isDrawing(preset))
        renderSegments(preset, point);
    else if (isCurrent(preset))
        presetExtendLasso(preset, false);
}

// Adds the lift point, draws the rest, ends the elements, commits and only then closes the lists.
// A preset that is not current does all of this except the commit.
void presetEndStroke(EnginePreset* preset, EngineTouchEvent* point)
{
    if (preset == nullptr || point == nullptr)
        return;
    if (!isDrawing(preset) && (preset->fillFlags & kFillFlagStrokes) == 0) {
        presetTapAt(preset, point);
        return;
    }
    if (!preset->points)
        return;
    EngineCanvas* canvas = preset->canvas;
    // Remembered because the loop below switches the parameter off; the last statement puts it
    // back.
    const bool adaptive = canvas != nullptr && canvasGetBoolParameter(canvas, "PT1Adaptive");
    EngineTouchEvent end = *point;
    if (isCurrent(preset)) {
        if (isDrawing(preset) && canvas != nullptr && canvasGetBoolParameter(canvas, "ToolAutocomplete")) {
            // Repeats the lift position at later times so that a smoothed line catches up with the
            // pen. The phase is set to moved because an ended phase would make renderDelayed
            // settle the tail on the first step.
            canvasSetIntParameter(canvas, "PT1Adaptive", 0);
            EngineTouchEvent copy = *point;
            copy.phase = kTouchMoved;
            uint64_t time = point->timestamp;
            for (int step = 0; step < kAutocompleteStepLimit; ++step) {
                copy.timestamp = time;
                addPoint(preset, &copy);
                if (!renderSegments(preset, &copy))
                    break;
                time += kAutocompleteStepMicros;
            }
            // Keeps time increasing past the last synthetic point. If the third step draws
            // nothing, it was stamped 33334 microseconds after the lift and the real end gets
            // 50001.
            end.timestamp = time + kAutocompleteStepMicros;
        }
        addPoint(preset, &end);
        if (isDrawing(preset)) {
            renderSegments(preset, &end);
        } else {
            presetExtendLasso(preset, true);
            presetApplyLasso(preset);
        }
    } else {
        addPoint(preset, &end);
        if (isDrawing(preset))
            renderSegments(preset, &end);
    }
    endStrokeElements(preset, isDrawing(preset));
    if (isCurrent(preset)) {
        preset->finished = 1;
        // The commit is final only for a straight line, whose redrawing flag is still set at this
        // moment.
        presetFinishStroke(preset, preset->redrawing != 0);
    }
    closeStrokeLists(preset);
    if (canvas != nullptr)
        canvasSetIntParameter(canvas, "PT1Adaptive", adaptive ? 1 : 0);
}

// Commits the pass over the stroke's dirty rectangle. If the commit asks to keep the pass, the
// rectangle and the finished flag stay for a later call; otherwise an empty pass takes over and
// both are reset.
void presetFinishStroke(EnginePreset* preset, bool final)
{
    if (preset == nullptr || preset->canvas == nullptr)
        return;
    EngineCanvas* canvas = preset->canvas;
    bool keep = false;
    if (canvas->strokePass != nullptr && canvas->strokePass->type != 0)
        keep = canvasStrokePassCommit(canvas, final ? 1 : 0, preset->dirtyRect[0], preset->dirtyRect[1],
                                      preset->dirtyRect[2], preset->dirtyRect[3]);
    if (keep)
        return;
    if (canvas->strokePass == nullptr || canvas->strokePass->type != 0)
        canvasSetStrokePass(canvas, strokePassCreateEmpty());
    std::copy_n(kEmptyRect, 4, preset->dirtyRect);
    preset->finished = 0;
}

void presetTapAt(EnginePreset* preset, EngineTouchEvent* point)
{
    if (preset == nullptr) {
        warnNoTool(point != nullptr ? point->canvas : nullptr);
        return;
    }
    if (point == nullptr)
        return;
    if (!isDrawing(preset) && (preset->fillFlags & kFillFlagTaps) == 0)
        return;
    if (isDrawing(preset))
        tap(preset, point);
    else
        presetTapSelection(preset, point);
}

// Draws the line afresh from start to current as a synthetic stroke and leaves that stroke open,
// for the next redraw or for presetFinishLine to close.
void presetRedrawLine(EnginePreset* preset, EngineTouchEvent* start, EngineTouchEvent* current)
{
    if (preset == nullptr || start == nullptr || current == nullptr)
        return;
    EngineCanvas* canvas = preset->canvas;
    // The seed is drawn once per line and set again before every redraw, so the brush's random
    // variation repeats instead of changing with each move.
    if (!preset->redrawing) {
        preset->redrawing = 1;
        preset->seed = static_cast<uint32_t>(brushRandomNext());
    }
    // The elements are ended before the filter is switched off below, as endStrokeElements would
    // otherwise skip the filter.
    if (preset->points) {
        endStrokeElements(preset, true);
        closeStrokeLists(preset);
    }
    if (canvas != nullptr) {
        canvas->strokeFilterEnabled = 0;
        canvasUnionDirtyRect(canvas, 0, 0, -1, -1);
    }
    const LinePlan plan = planLine(preset, start, current);
    brushRandomSeed(preset->seed);

    EngineTouchEvent sample = *start;
    sample.force = 0.5f;
    sample.phase = kTouchBegan;
    presetBeginStroke(preset, &sample);
    sample.phase = kTouchMoved;
    // Positions lag one step behind the times: a line from 0 to 10 in two steps gets moves at 0
    // and 5, and the point at 10 comes afterwards with the time of step 3. For an ended touch that
    // last point is left to presetFinishLine, which uses the same time.
    for (int step = 1; step <= plan.steps; ++step) {
        sample.timestamp = start->timestamp + static_cast<uint64_t>(step) * plan.stepMicros;
        sample.x = start->x + static_cast<float>(step - 1) * plan.stepX;
        sample.y = start->y + static_cast<float>(step - 1) * plan.stepY;
        presetMoveStroke(preset, &sample);
    }
    if (current->phase != kTouchEnded) {
        sample.timestamp = start->timestamp + static_cast<uint64_t>(plan.steps + 1) * plan.stepMicros;
        sample.x = current->x;
        sample.y = current->y;
        presetMoveStroke(preset, &sample);
    }
    if (canvas != nullptr)
        canvasStrokePassClipToMask(canvas);
}

void presetFinishLine(EnginePreset* preset, EngineTouchEvent* start, EngineTouchEvent* end)
{
    if (preset == nullptr || start == nullptr || end == nullptr)
        return;
    const LinePlan plan = planLine(preset, start, end);
    EngineTouchEvent sample = *end;
    sample.force = 0.5f;
    sample.phase = kTouchEnded;
    sample.timestamp = start->timestamp + plan.stepMicros * static_cast<uint64_t>(plan.steps + 1);
    // The stroke has to end while redrawing is set and the filter is off, so that the commit is
    // final and the end point is not smoothed. Both are changed back only afterwards.
    presetEndStroke(preset, &sample);
    if (preset->canvas != nullptr)
        preset->canvas->strokeFilterEnabled = 1;
    preset->redrawing = 0;
}

// ---- queries ----

EngineBrush* presetGetBrush(EnginePreset* preset) { return brushOf(preset); }

// Asks the brush whether it needs the separate alpha target. Wet counts only when the layer
// setting and the installed pass agree. A null preset is caught by the brush test before its
// canvas is read.
bool presetUsesAlphaPass(EnginePreset* preset, bool tapFlag)
{
    EngineBrush* brush = brushOf(preset);
    if (brush == nullptr || currentLayerAlphaLocked(preset))
        return false;
    EngineBrushQuery query;
    query.tap = tapFlag ? 1 : 0;
    query.wet = preset->layerWet != 0 && isWetPass(preset->canvas);
    return brush->alphaMode(query) > 1;
}

// Erasing overrides the layer's mode. Mode 5 is settled by colour: it becomes 2 when red, green
// and blue all exceed 0.9, otherwise 1, so 0.95, 0.95, 0.85 gives 1.
int32_t presetGetStrokeCompositingMode(EnginePreset* preset)
{
    if (preset == nullptr)
        return 0;
    if (preset->erasing)
        return 24;
    if (preset->layerCompositingMode != 5)
        return preset->layerCompositingMode;
    const bool light = preset->color[0] > 0.9f && preset->color[1] > 0.9f && preset->color[2] > 0.9f;
    return light ? 2 : 1;
}

float presetGetLayerOpacity(EnginePreset* preset) { return preset != nullptr ? preset->layerOpacity : 1.0f; }

int32_t presetGetWet(EnginePreset* preset) { return preset != nullptr ? preset->layerWet : 0; }

float presetGetEndDistance(EnginePreset* preset)
{
    return preset != nullptr && preset->animator ? preset->animator.element->endDistance() : 0.0f;
}

// True while the drawn result can still change: during a line redraw, or when the tail waits for
// the stroke's end.
bool presetDefersRendering(EnginePreset* preset)
{
    return preset != nullptr && (preset->redrawing || presetGetEndDistance(preset) > 0.0f);
}

bool presetIsRedrawing(EnginePreset* preset) { return preset != nullptr && preset->redrawing; }

// Smudge brushes are refused. While a wet pass is installed for a wet layer, a stroke still marked
// finished, and so not yet cleared, blocks a line.
bool presetAllowsStraightLine(EnginePreset* preset)
{
    if (preset == nullptr || presetBrushAsSmudge(*preset) != nullptr)
        return false;
    if (preset->layerWet != 0 && isWetPass(preset->canvas))
        return preset->finished == 0;
    return isDrawing(preset);
}

namespace {

// Without an end distance there is no provisional tail and the answer is 30. Otherwise the colour
// brush decides: 29 if it blends with OpenGL's maximum equation, 0 if not or if there is no such
// brush.
int32_t maskModeFor(EnginePreset* preset, int which)
{
    if (presetGetEndDistance(preset) <= 0.0f)
        return 30;
    const Brush* colorBrush = presetGetColorBrush(preset, which);
    constexpr int32_t kBlendMax = 0x8008;
    return colorBrush != nullptr && colorBrush->blendEquation == kBlendMax ? 29 : 0;
}

} // namespace

// Asks with 3, so a two-brush kind may answer for its second brush; presetGetAlphaMaskMode asks
// with 2 and gets the first.
int32_t presetGetStrokeMaskMode(EnginePreset* preset) { return preset != nullptr ? maskModeFor(preset, 3) : 30; }

int32_t presetGetAlphaMaskMode(EnginePreset* preset)
{
    if (preset == nullptr || !presetUsesAlphaPass(preset, false))
        return 30;
    return maskModeFor(preset, 2);
}

bool presetHasDarkenEdges(EnginePreset* preset)
{
    return preset != nullptr && (preset->darkenEdges[0].enabled || preset->darkenEdges[1].enabled);
}

void presetCopyDirtyRect(EnginePreset* preset, EnginePreset* other)
{
    if (preset != nullptr && other != nullptr)
        std::copy_n(preset->dirtyRect, 4, other->dirtyRect);
}

// The way back from paper pixels to canvas units. An empty canvas rectangle or a scale that is not
// positive gives the empty rectangle, so there is no division by zero.
void presetSetDirtyRectFromCanvas(EnginePreset* preset)
{
    if (preset == nullptr || preset->canvas == nullptr)
        return;
    const float scale = canvasScale(preset);
    const float* dirty = preset->canvas->dirtyRect;
    if (brushRectIsEmpty(dirty) || scale <= 0.0f) {
        std::copy_n(kEmptyRect, 4, preset->dirtyRect);
        return;
    }
    preset->dirtyRect[0] = std::floor(dirty[0] / scale);
    preset->dirtyRect[1] = std::floor(dirty[1] / scale);
    preset->dirtyRect[2] = std::ceil(dirty[2] / scale);
    preset->dirtyRect[3] = std::ceil(dirty[3] / scale);
}

// Width for showing the brush: the kind's own width times a paper-to-window factor, which stays 1
// for canvas units or without a paper layer. Kinds without a known width give 0.
float presetGetBrushDisplayWidth(EnginePreset* preset, bool canvasUnits)
{
    if (preset == nullptr)
        return 0.0f;
    float factor = 1.0f;
    EngineCanvas* canvas = preset->canvas;
    if (!canvasUnits && canvas != nullptr && canvas->paperLayer != nullptr) {
        const float rotation = canvas->fitRotation;
        const float c = std::fabs(std::cos(rotation));
        const float s = std::fabs(std::sin(rotation));
        const auto windowWidth = static_cast<float>(canvas->windowWidth);
        const auto windowHeight = static_cast<float>(canvas->windowHeight);
        const float* size = layerGetSize(canvas->paperLayer);
        // The window's extent as seen along the rotated paper's axes. A window of 1000 by 2000
        // turned a quarter gives 2000 across and 1000 down; a layer of 4000 by 3000 then has
        // ratios 2 and 3, and the smaller one is used.
        const float across = c * windowWidth + s * windowHeight;
        const float down = c * windowHeight + s * windowWidth;
        if (across > 0.0f && down > 0.0f)
            factor = std::min(size[0] / across, size[1] / down);
    }
    if (const Pixelator* pixelator = presetBrushAsPixelator(*preset))
        return factor * pixelatorGetWidth(pixelator);
    if (const Smudge* smudge = presetBrushAsSmudge(*preset))
        return factor * smudgeGetWidth(smudge);
    if (!presetBrushIsBrushFamily(*preset))
        return 0.0f;
    Brush* colorBrush = presetGetColorBrush(preset, 0);
    if (colorBrush == nullptr)
        return 0.0f;
    // Position jitter spreads the stamps beyond the plain width; half of it is added, so a jitter
    // of 0.4 widens by 1.2.
    const float jitter = colorBrush->positionJitter * 0.5f + 1.0f;
    // If speed drives this brush's width, the middle of its curve stands in for the fixed width:
    // from 10 to 30 with factor 1 and jitter 0.4 gives 1.2 * 40 / 2 = 24. The first matching
    // property decides.
    for (const PresetAnimatedProperty& property : preset->animatedProperties) {
        if (property.speed->target() == colorBrush && property.speed->key() && *property.speed->key() == "brushWidth") {
            const SpeedCurve& curve = property.speed->settings.speedCurve;
            return jitter * factor * (curve.fromValue + curve.toValue) / 2.0f;
        }
    }
    return jitter * factor * brushGetWidth(colorBrush);
}
