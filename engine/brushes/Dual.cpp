/*
 * Runs two plain brushes as one. From alpha mode 2 up, the alpha calls go to brush0 and the normal
 * ones to brush1; below that the normal calls go to brush0. Within a step flushAlpha has to come
 * before flush, because it leaves in alphaDrawn the answer that flush hands to brush1. The mode is
 * read afresh at each call, so it must not change between beginStroke and endStroke, or brush1
 * could be begun and not ended.
 */
#include "engine/brushes/Dual.h"

// alphaFlag on brush0 mirrors "mode above 1". dualSetAlphaMode keeps the two in step, which a
// direct write to alphaModeValue would not.
Dual::Dual() : brush0(brushCreate()), brush1(brushCreate()) { brush0->alphaFlag = alphaModeValue > 1; }

Dual::~Dual()
{
    brushFree(brush0);
    brushFree(brush1);
}

Dual* dualCreate() { return new Dual; }
// The element must really be a Dual, as the cast is not checked.
void dualFree(EngineElement* element) { delete static_cast<Dual*>(element); }

void Dual::bindCanvas(EngineCanvas* owner)
{
    EngineBrush::bindCanvas(owner);
    if (brush0) brush0->bindCanvas(owner);
    if (brush1) brush1->bindCanvas(owner);
}

Brush* Dual::colorBrush() const { return alphaModeValue >= 2 ? brush1 : brush0; }

void Dual::beginStroke()
{
    alphaDrawn = 0;
    if (!brush0) return;
    if (alphaModeValue >= 2) {
        // Only additive blending is replaced by the coverage set-up; with another equation brush0
        // keeps its own colour and factors.
        if (brush0->blendEquation == GL_FUNC_ADD) {
            // The factors are saved once. Saving at each stroke would store the coverage factors
            // below as if they were the brush's own.
            if (!blendSaved) {
                savedSrcFactor = brush0->blendSrcFactor;
                savedDstFactor = brush0->blendDstFactor;
                blendSaved = 1;
            }
            // White stamps with (one, one minus source colour) pile up as coverage:
            // target' = stamp + target · (1 − stamp), whatever the tool colour.
            brush0->color[0] = brush0->color[1] = brush0->color[2] = 1;
            // Two stamps of 0.5 on an empty target give 0.5 and then 0.5 + 0.5 · 0.5 = 0.75, so
            // coverage nears 1 without passing it.
            brush0->blendSrcFactor = GL_ONE;
            brush0->blendDstFactor = GL_ONE_MINUS_SRC_COLOR;
        }
        brush0->beginStroke();
        if (brush1) brush1->beginStroke();
    } else {
        // Here brush0 paints the colour itself, so it needs its own factors in place of the
        // coverage ones.
        if (blendSaved) {
            brush0->blendSrcFactor = savedSrcFactor;
            brush0->blendDstFactor = savedDstFactor;
        }
        brush0->beginStroke();
    }
}

void Dual::drawSegment(const EngineBrushSegment& segment)
{
    if (Brush* brush = colorBrush()) brush->drawSegment(segment);
}

uint8_t Dual::flush(const EngineBrushFlush& request)
{
    EngineBrushFlush forwarded = request;
    // Below mode 2 no alpha flush belongs to the step, so a value left from earlier must not get
    // through.
    forwarded.alphaDrawn = alphaModeValue >= 2 ? alphaDrawn : 0;
    Brush* brush = colorBrush();
    return brush ? brush->flush(forwarded) : 0;
}

void Dual::drawTap(const EngineBrushTap& tap)
{
    if (Brush* brush = colorBrush()) brush->drawTap(tap);
}

void Dual::endStroke()
{
    if (brush0) brush0->endStroke();
    if (alphaModeValue >= 2 && brush1) brush1->endStroke();
}

void Dual::setShader(const char* name)
{
    if (brush0) brush0->setShader(name);
    if (brush1) brush1->setShader(name);
}

EngineProgram* Dual::getShader() const { return brush0 ? brush0->getShader() : nullptr; }

// Takes one value per brush, in the order getRandomState gives them. A shorter vector leaves the
// remaining brush as it was.
void Dual::setRandomState(const std::vector<int64_t>& state)
{
    if (brush0 && !state.empty()) brush0->setRandomState({state[0]});
    if (brush1 && state.size() > 1) brush1->setRandomState({state[1]});
}

std::vector<int64_t> Dual::getRandomState() const
{
    std::vector<int64_t> state;
    for (Brush* brush : {brush0, brush1})
        if (brush) state.push_back(brush->lastRandom);
    return state;
}

std::vector<EngineBrush*> Dual::getBrushes() { return {brush0, brush1}; }

// A dry tap answers 1 for mode 3 and 0 for the others, so it stays below 2 and asks for no alpha
// pass; mode 5, for example, answers 0. Strokes and wet taps get the real mode.
int32_t Dual::alphaMode(const EngineBrushQuery& query) const
{
    if (!query.tap || query.wet) return alphaModeValue;
    return alphaModeValue == 3 ? 1 : 0;
}

void Dual::alphaLevel(const EngineBrushQuery& query) const
{
    if (query.out) *query.out = dualGetAlphaModeLevel(this);
}

void Dual::wetOpacity(const EngineBrushQuery& query) const
{
    if (query.out) *query.out = alphaModeWetOpacity;
}

void Dual::drawSegmentAlpha(const EngineBrushSegment& segment)
{
    if (brush0) brush0->drawSegment(segment);
}

uint8_t Dual::flushAlpha(const EngineBrushFlush& request)
{
    EngineBrushFlush forwarded = request;
    // This is the alpha flush itself, so there is no earlier one to report to brush0.
    forwarded.alphaDrawn = 0;
    alphaDrawn = brush0 ? brush0->flush(forwarded) : 0;
    return alphaDrawn;
}

void Dual::saveState()
{
    if (alphaModeValue >= 2 && brush1) brush1->saveState();
    if (brush0) brush0->saveState();
}

void Dual::restoreState()
{
    if (alphaModeValue >= 2 && brush1) brush1->restoreState();
    if (brush0) brush0->restoreState();
}

void dualSetAlphaMode(Dual* dual, int32_t mode)
{
    dual->alphaModeValue = mode;
    if (dual->brush0) dual->brush0->alphaFlag = mode > 1;
}

int32_t dualGetAlphaMode(const Dual* dual) { return dual->alphaModeValue; }

// The mode at the time of the call picks where the level goes, so set the mode first. A level set
// in mode 0 is not carried into alphaModeLevel by a later switch to mode 3.
void dualSetAlphaModeLevel(Dual* dual, float level)
{
    if (dual->alphaModeValue != 0)
        dual->alphaModeLevel = level;
    else if (dual->brush0)
        dual->brush0->textureSettings.textureStrokeAlphaModeLevel = level;
}

// In mode 0 the level counts only while brush0 has a texture loaded; without one the answer is 0,
// whatever was set.
float dualGetAlphaModeLevel(const Dual* dual)
{
    if (dual->alphaModeValue != 0) return dual->alphaModeLevel;
    if (dual->brush0 && dual->brush0->textureSettings.texture)
        return dual->brush0->textureSettings.textureStrokeAlphaModeLevel;
    return 0;
}

void dualSetAlphaModeWetOpacity(Dual* dual, float opacity) { dual->alphaModeWetOpacity = opacity; }
Brush* dualGetBrush0(const Dual* dual) { return dual->brush0; }
Brush* dualGetBrush1(const Dual* dual) { return dual->brush1; }
