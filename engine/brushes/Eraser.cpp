/*
 * Wraps a plain brush to make two special kinds. The eraser forwards its normal draws only while
 * erases is set, which eraserUpdate works out from the canvas's current layer; the alpha brush
 * forwards only the alpha draws. In both, prepareStrokeLayer comes before the stroke: it may fill
 * the stroke layer with a texture, and for the eraser it also refreshes erases. Draws that are
 * held back report an empty rectangle.
 */
#include "engine/brushes/Eraser.h"

#include "engine/brushes/BrushRandom.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/textures/TextureCache.h"

#include <cstring>

namespace {

// Writing the empty rectangle keeps the caller from reading an old value as a changed area; a null
// pointer means nobody asked.
void reportEmpty(float* rect)
{
    if (rect) brushRectSetEmpty(rect);
}

}  // namespace

BrushWrapper::BrushWrapper() : brush(brushCreate()) {}
BrushWrapper::~BrushWrapper() { brushFree(brush); }

// The inner brush needs the canvas as well, since its own drawTap looks up the symmetry copies
// through it.
void BrushWrapper::bindCanvas(EngineCanvas* owner)
{
    EngineBrush::bindCanvas(owner);
    if (brush) brush->bindCanvas(owner);
}

void BrushWrapper::beginStroke() { brush->beginStroke(); }
void BrushWrapper::endStroke() { brush->endStroke(); }
void BrushWrapper::setShader(const char* name) { brush->setShader(name); }
EngineProgram* BrushWrapper::getShader() const { return brush->getShader(); }
void BrushWrapper::setRandomState(const std::vector<int64_t>& state) { brush->setRandomState(state); }
std::vector<int64_t> BrushWrapper::getRandomState() const { return brush->getRandomState(); }
std::vector<EngineBrush*> BrushWrapper::getBrushes() { return brush->getBrushes(); }
void BrushWrapper::drawSegmentAlpha(const EngineBrushSegment& segment) { brush->drawSegment(segment); }

uint8_t BrushWrapper::flushAlpha(const EngineBrushFlush& request)
{
    EngineBrushFlush forwarded = request;
    // Nothing comes before the alpha flush in a step, so the flag is cleared for the inner brush.
    forwarded.alphaDrawn = 0;
    return brush->flush(forwarded);
}

// Eraser.

Eraser* eraserCreate() { return new Eraser; }
// The element must be an Eraser, since the cast is not checked.
void eraserFree(EngineElement* element) { delete static_cast<Eraser*>(element); }
Brush* eraserGetBrush(const Eraser* eraser) { return eraser->brush; }

// Erasing is on when there is a current layer and it is not layer 0, the bottom one. Without a
// canvas the earlier answer stands. The result is stored, so after a change of layer it is out of
// date until this runs again.
void eraserUpdate(Eraser* eraser)
{
    EngineCanvas* canvas = eraser->canvas();
    if (!canvas) return;
    EngineLayer* current = canvas->currentLayer;
    EngineLayer* bottom = canvasGetLayerCount(canvas) > 0 ? canvasGetLayer(canvas, 0) : nullptr;
    eraser->erases = current != nullptr && current != bottom;
}

void Eraser::drawSegment(const EngineBrushSegment& segment)
{
    if (erases)
        brush->drawSegment(segment);
    else
        reportEmpty(segment.rect);
}

uint8_t Eraser::flush(const EngineBrushFlush& request)
{
    // When not erasing, drawSegment has passed nothing to the brush, so it is not flushed. The
    // step still answers 1, and the request's rectangle is left unwritten.
    if (!erases) return 1;
    EngineBrushFlush forwarded = request;
    forwarded.alphaDrawn = 0;
    return brush->flush(forwarded);
}

void Eraser::drawTap(const EngineBrushTap& tap)
{
    if (erases)
        brush->drawTap(tap);
    else
        reportEmpty(tap.rect);
}

// Refreshes erases, which a following drawTap reads, and then stamps whatever the outcome, because
// the alpha target needs the dab's shape on the paper layer too.
void Eraser::drawTapAlpha(const EngineBrushTap& tap)
{
    eraserUpdate(this);
    brush->drawTap(tap);
}

void Eraser::prepareStrokeLayer(EngineLayer* layer)
{
    // Has to come before the test below, and the drawSegment and flush calls of the stroke rely on
    // the same answer.
    eraserUpdate(this);
    if (erases || !layer) return;
    // On the paper layer the eraser paints the paper back: the stroke layer starts as it.
    EngineCanvas* canvas = this->canvas();
    EngineLayer* current = canvas ? canvas->currentLayer : nullptr;
    if (!current) return;
    float placement[4];
    layerGetPaperPlacement(current, placement);
    layerFillWithTexture(layer, layerGetPaperGLTexture(current), layerGetPaperColor(current), placement[0],
                         placement[1], placement[2], placement[3]);
}

// AlphaBrush.

AlphaBrush* alphaBrushCreate() { return new AlphaBrush; }
void alphaBrushFree(EngineElement* element) { delete static_cast<AlphaBrush*>(element); }
Brush* alphaBrushGetBrush(const AlphaBrush* alphaBrush) { return alphaBrush->brush; }

// Gives back what alphaBrushSetTextureName acquired. After a failed load there is a name but no
// handle, and so nothing to release.
AlphaBrush::~AlphaBrush()
{
    if (textureName && texture) textureRelease(textureName->c_str());
}

// Swaps the texture, releasing the old one before the new one is acquired. Handle and size are
// zeroed first, so a null name or a failed load leaves no trace of the former texture. The name
// stays after a failed load, and asking for it again returns early.
void alphaBrushSetTextureName(AlphaBrush* alphaBrush, const char* name)
{
    if ((!name && !alphaBrush->textureName) || (name && alphaBrush->textureName && *alphaBrush->textureName == name))
        return;
    if (alphaBrush->textureName && alphaBrush->texture) textureRelease(alphaBrush->textureName->c_str());
    alphaBrush->texture = 0;
    alphaBrush->width = alphaBrush->height = 0;
    alphaBrush->textureName.reset();
    if (!name) return;
    alphaBrush->textureName = name;
    alphaBrush->texture = textureAcquire(name, 0);
    if (!alphaBrush->texture) return;
    alphaBrush->width = static_cast<int32_t>(textureGetWidth(name));
    alphaBrush->height = static_cast<int32_t>(textureGetHeight(name));
    glBindTexture(GL_TEXTURE_2D, alphaBrush->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void alphaBrushSetTilable(AlphaBrush* alphaBrush, bool tilable) { alphaBrush->tilable = tilable; }
void alphaBrushSetNoisy(AlphaBrush* alphaBrush, bool noisy) { alphaBrush->noisy = noisy; }

// The stroke's shape goes through drawSegmentAlpha alone; the colour comes from the fill made in
// prepareStrokeLayer, so there is nothing to stamp here.
void AlphaBrush::drawSegment(const EngineBrushSegment& segment) { reportEmpty(segment.rect); }

uint8_t AlphaBrush::flush(const EngineBrushFlush& request)
{
    EngineBrushFlush forwarded = request;
    forwarded.alphaDrawn = 0;
    return brush->flush(forwarded);
}

void AlphaBrush::drawTap(const EngineBrushTap& tap) { reportEmpty(tap.rect); }

void AlphaBrush::drawTapAlpha(const EngineBrushTap& tap) { brush->drawTap(tap); }

// Lays the texture into the stroke layer as its paint, with a grey tint that can differ from
// stroke to stroke when noisy is set.
void AlphaBrush::prepareStrokeLayer(EngineLayer* layer)
{
    if (!layer) return;
    float g = 1;
    if (noisy) {
        const float r = static_cast<float>(brushRandomNext()) * (3.0f / 2147483648.0f);
        // Picks one of three tints by thirds: a random value of 1073741824 becomes r = 1.5 and
        // leaves the tint at 1.0, while r below 1 gives 0.85 and r from 2 up gives 1.15.
        g = r < 1 ? 0.85f : (r < 2 ? 1.0f : 1.15f);
    }
    const float tint[4] = {g, g, g, 1};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A texture of 512 by 256 is passed with 256, 128 as its half size and 512, 256 as its full
    // size. If none is loaded, the handle and all four numbers are 0.
    layerFillWithTexture(layer, texture, tint, w / 2, h / 2, w, h);
}
