/*
 * Steps a block of pixels along the stroke, at each step reading what lies under it, mixing in the
 * carried paint, writing the result back and refreshing the carried paint. rebuild sizes the block
 * buffers and precomputes the dab masks, and runs again when width, angle jitter or dab changes.
 * prepareStrokeLayer must come before the segments: it records the layer's dimensions, which bound
 * later pixel access, and gives the stroke layer a copy of the current layer to smear. The
 * position and carried paint live on between segments, so a stroke continues evenly across them.
 */
#include "engine/brushes/Smudge.h"

#include "engine/brushes/BrushRandom.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/elements/ElementCanvasAccess.h"
#include "engine/layers/EngineLayer.h"
#include "engine/resources/EngineResources.h"
#include "engine/textures/PngDecode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

float canvasScale(const Smudge* smudge) { return elementCanvasScale(smudge->canvas()); }

// The dab's alpha as a plain grid, or empty when there is none or it does not decode.
struct DabAlpha {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;

    // Bilinear lookup in which texels outside the image count as 0, so the dab fades out at its
    // border. At x = -0.5 the result is half the edge texel.
    float sample(float x, float y) const
    {
        auto at = [&](int ix, int iy) -> float {
            if (ix < 0 || iy < 0 || ix >= width || iy >= height) return 0;
            return alpha[static_cast<size_t>(iy) * width + ix];
        };
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
               (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
    }
};

// Keeps the last byte of each pixel: byte 1 of luminance-alpha, byte 3 of RGBA, or the single byte
// of a one-channel image. A failed load or decode returns an empty grid, which the callers treat
// as no dab.
DabAlpha loadDab(const std::string& name)
{
    DabAlpha dab;
    EngineResource resource = resourceLoadData(name.c_str());
    if (!resource.bytes) return dab;
    PngImage image = pngDecode(resource.bytes, resource.length);
    if (image.pixels.empty() || image.width == 0 || image.height == 0) return dab;
    const int bytesPerPixel = image.format == GL_LUMINANCE_ALPHA ? 2 : (image.format == GL_RGBA ? 4 : 1);
    // Taken from the real buffer size, so rows may be longer than width times bytes per pixel.
    const size_t stride = image.pixels.size() / image.height;
    dab.width = static_cast<int>(image.width);
    dab.height = static_cast<int>(image.height);
    dab.alpha.resize(static_cast<size_t>(dab.width) * dab.height);
    for (int y = 0; y < dab.height; ++y)
        for (int x = 0; x < dab.width; ++x)
            dab.alpha[static_cast<size_t>(y) * dab.width + x] =
                image.pixels[y * stride + static_cast<size_t>(x) * bytesPerPixel + (bytesPerPixel - 1)];
    return dab;
}

// Carries paint over a block size change: the old block scaled to the new side, so the
// next step blends paint that was picked up, never uninitialised bytes.
std::vector<uint8_t> resampleBlock(const std::vector<uint8_t>& block, int from, int to)
{
    std::vector<uint8_t> out(static_cast<size_t>(to) * to * 4, 0);
    if (from <= 0) return out;
    for (int y = 0; y < to; ++y)
        for (int x = 0; x < to; ++x) {
            // Nearest pixel: going from 2 to 4, columns 0 to 3 read 0, 0, 1, 1.
            const int sx = std::min(from - 1, x * from / to), sy = std::min(from - 1, y * from / to);
            std::memcpy(&out[(static_cast<size_t>(y) * to + x) * 4], &block[(static_cast<size_t>(sy) * from + sx) * 4], 4);
        }
    return out;
}

// Brings the buffers, masks and maps in line with widthPixels, angleJitter and dabName. Call it
// after changing one of these, since blendStep indexes the arrays by size and count without
// checking.
void rebuild(Smudge* s)
{
    const int previousSize = s->size;
    const bool jittered = std::fabs(s->angleJitter) >= 1e-5f;
    // A turned square needs room for its diagonal: a width of 32 gives a block of 46. Rotations
    // are prepared in advance, 25 of them, and a step merely picks one.
    s->size = jittered ? static_cast<int32_t>(std::ceil(s->widthPixels * 1.4142135623730951)) : s->widthPixels;
    s->size = std::max<int32_t>(s->size, 1);
    s->count = jittered ? 25 : 1;
    const size_t bytes = static_cast<size_t>(s->size) * s->size * 4;
    if (s->size != previousSize || s->carried.size() != bytes) {
        // Mid-stroke the carried paint is scaled to the new side; otherwise there is none worth
        // keeping, as the first step of a stroke overwrites it.
        if (s->started && s->carried.size() == static_cast<size_t>(previousSize) * previousSize * 4)
            s->carried = resampleBlock(s->carried, previousSize, s->size);
        else
            s->carried.assign(bytes, 0);
        s->blockUnder.assign(bytes, 0);
        s->blockJittered.assign(bytes, 0);
        s->blockOut.assign(bytes, 0);
    }

    s->dabMasks.clear();
    s->dabMaps.clear();
    // Empty masks are the sign for no dab, and blendStep then applies the plain opacity over the
    // whole square.
    if (!s->dabName) return;
    const DabAlpha dab = loadDab(*s->dabName);
    if (dab.alpha.empty()) return;
    const int size = s->size;
    const size_t cells = static_cast<size_t>(size) * size;
    s->dabMasks.assign(cells * s->count, 0);
    if (s->count >= 2) s->dabMaps.assign(cells * s->count, -1);
    // o is the block's centre and t the dab's. With block 46 and width 32 these are 23 and 16, so
    // unrotated column 7 meets the dab's left edge.
    const float o = static_cast<float>(size / 2);
    const float t = static_cast<float>(s->widthPixels) / 2;
    for (int i = 0; i < s->count; ++i) {
        float theta = 0;
        // Spreads the angle evenly about zero, from -π to π times the jitter: 0.25 allows 45
        // degrees either way.
        if (s->angleJitter > 0)
            theta = -std::numbers::pi_v<float> * s->angleJitter + 2 * std::numbers::pi_v<float> * s->angleJitter * brushUnitFromValue(brushRandomNext());
        const float c = std::cos(theta), sn = std::sin(theta);
        for (int j = 0; j < size; ++j)
            for (int k = 0; k < size; ++k) {
                const float dx = static_cast<float>(k) - o, dy = static_cast<float>(j) - o;
                const float xs = t + dx * c + dy * sn;
                const float ys = t + dy * c - dx * sn;
                // Scales from brush pixels to dab texels; the half shifts to texel centres. With a
                // 64-texel dab and width 32, xs = 16 gives 31.5, midway between texels 31 and 32.
                const float value = dab.sample(xs * static_cast<float>(dab.width) / s->widthPixels - 0.5f,
                                               ys * static_cast<float>(dab.height) / s->widthPixels - 0.5f);
                const size_t index = cells * i + static_cast<size_t>(j) * size + k;
                s->dabMasks[index] = static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
                if (s->count >= 2) {
                    // The same rotation as a block index, so the carried paint turns together with
                    // its mask. At angle 0 each cell maps to itself; -1 marks a source outside the
                    // block.
                    const int mx = static_cast<int>(std::floor(xs + o - t));
                    const int my = static_cast<int>(std::floor(ys + o - t));
                    s->dabMaps[index] = mx < 0 || my < 0 || mx >= size || my >= size ? -1 : mx + size * my;
                }
            }
    }
}

// Coordinates past the layer repeat its edge pixels, so no clear pixels are dragged in at the
// border. Needs locked pixels and a layer of at least 1 by 1, or the clamp has no valid range.
void readBlock(const Smudge* s, int bx, int by, std::vector<uint8_t>& block)
{
    const int size = s->size;
    for (int row = 0; row < size; ++row) {
        const int y = std::clamp(by + row, 0, s->layerHeight - 1);
        const uint8_t* line = s->pixels + static_cast<size_t>(y) * s->bytesPerRow;
        uint8_t* out = &block[static_cast<size_t>(row) * size * 4];
        for (int col = 0; col < size; ++col) {
            const int x = std::clamp(bx + col, 0, s->layerWidth - 1);
            std::memcpy(out + col * 4, line + static_cast<size_t>(x) * 4, 4);
        }
    }
}

// Unlike readBlock, this clips: parts outside the layer are dropped. With bx = -5 the copy starts
// at layer column 0 and block column 5.
void writeBlock(Smudge* s, int bx, int by, const std::vector<uint8_t>& block)
{
    const int size = s->size;
    const int x0 = std::max(bx, 0), x1 = std::min(bx + size, s->layerWidth);
    if (x0 >= x1) return;
    for (int row = 0; row < size; ++row) {
        const int y = by + row;
        if (y < 0 || y >= s->layerHeight) continue;
        std::memcpy(s->pixels + static_cast<size_t>(y) * s->bytesPerRow + static_cast<size_t>(x0) * 4,
                    &block[(static_cast<size_t>(row) * size + (x0 - bx)) * 4], static_cast<size_t>(x1 - x0) * 4);
    }
}

// Mixes with w as the share of the first value, rounded to nearest. 200 over 100 at w = 0.25 gives
// 125. w must lie within 0 to 1 for the result to fit a byte.
uint8_t blendByte(float carried, float source, float w)
{
    return static_cast<uint8_t>(std::floor(carried * w + (1 - w) * source + 0.5f));
}

// One step: lays the carried paint over the source and lets the carried paint take up
// what lies under the block.
void blendStep(Smudge* s, const std::vector<uint8_t>& source)
{
    const size_t pixelsInBlock = static_cast<size_t>(s->size) * s->size;
    const bool hasDab = !s->dabMasks.empty();
    int rotation = 0;
    // One draw per step; mask and map use the same index so that they stay matched.
    if (hasDab && s->count >= 2) rotation = static_cast<int>(brushRandomNext() % s->count);
    const uint8_t* mask = hasDab ? &s->dabMasks[pixelsInBlock * rotation] : nullptr;
    const int32_t* map = hasDab && !s->dabMaps.empty() ? &s->dabMaps[pixelsInBlock * rotation] : nullptr;
    for (size_t p = 0; p < pixelsInBlock; ++p) {
        float w = s->opacity;
        size_t from = p;
        if (hasDab) {
            // Opacity 0.5 with a mask value of 128 gives a weight of about 0.25.
            w = s->opacity * static_cast<float>(mask[p]) / 255.0f;
            if (s->alphaLocked) w *= static_cast<float>(s->blockUnder[p * 4 + 3]) / 255.0f;
            if (map && map[p] != -1) from = static_cast<size_t>(map[p]);
        }
        for (int c = 0; c < 4; ++c) {
            const size_t k = p * 4 + c;
            const float src = source[k];
            const float carried = s->carried[from * 4 + c];
            // Weights at or beyond the limits copy bytes unchanged, so an opacity above 1 acts as
            // 1 and cannot overflow blendByte.
            s->blockOut[k] = w <= 0 ? source[k] : (w >= 1 ? s->carried[from * 4 + c] : blendByte(carried, src, w));
        }
    }
    const size_t bytes = pixelsInBlock * 4;
    // rate is the share of old paint kept: 0 takes up the pixels below entirely, 1 or more never
    // changes the load. It must follow the blend, which still needs the old paint. The pickup
    // comes from blockUnder even when the source was jittered.
    if (s->rate <= 0) {
        std::memcpy(s->carried.data(), s->blockUnder.data(), bytes);
    } else if (s->rate < 1) {
        for (size_t k = 0; k < bytes; ++k) s->carried[k] = blendByte(s->carried[k], s->blockUnder[k], s->rate);
    }
}

}  // namespace

Smudge* smudgeCreate(EngineCanvas* canvas)
{
    auto* smudge = new Smudge;
    // The canvas must be bound first, since the scale used for the starting width of 32 canvas
    // units is read from it.
    smudge->bindCanvas(canvas);
    smudge->widthPixels = static_cast<int32_t>(std::ceil(canvasScale(smudge) * 32));
    // A previous size of 0 makes rebuild allocate all blocks afresh.
    smudge->size = 0;
    rebuild(smudge);
    return smudge;
}

void smudgeFree(EngineElement* element) { delete static_cast<Smudge*>(element); }

EnginePropertySetter Smudge::propertySetter() const { return smudgeSetProperty; }

// Rounds up to whole pixels, at least 1: a width of 5 at scale 1.5 becomes 8 pixels, and
// smudgeGetWidth then reports about 5.33. Widths that round to the same count also keep the dab
// rotations already drawn.
void smudgeSetWidth(Smudge* smudge, float width)
{
    const int32_t pixels = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(canvasScale(smudge) * width)));
    if (pixels == smudge->widthPixels) return;  // nothing to rebuild: the carried paint stays
    smudge->widthPixels = pixels;
    rebuild(smudge);
}

float smudgeGetWidth(const Smudge* smudge) { return static_cast<float>(smudge->widthPixels) / canvasScale(smudge); }

// Rebuilds even for an equal value, which decodes the dab again and draws new random angles.
void smudgeSetAngleJitter(Smudge* smudge, float jitter)
{
    smudge->angleJitter = jitter;
    rebuild(smudge);
}

void smudgeSetBrushName(Smudge* smudge, const char* name)
{
    if (!name || std::strcmp(name, "null") == 0)
        smudge->dabName.reset();
    else
        smudge->dabName = name;
    rebuild(smudge);
}

// These values are read while drawing and shape no buffer, so no rebuild is needed.
void smudgeSetFlow(Smudge* smudge, float flow) { smudge->flow = flow; }
void smudgeSetRate(Smudge* smudge, float rate) { smudge->rate = rate; }
void smudgeSetOpacity(Smudge* smudge, float opacity) { smudge->opacity = opacity; }
float smudgeGetOpacity(const Smudge* smudge) { return smudge->opacity; }
void smudgeSetPositionJitter(Smudge* smudge, float jitter) { smudge->positionJitter = jitter; }

void smudgeSetProperty(const EnginePropertyChange& change)
{
    auto* smudge = dynamic_cast<Smudge*>(change.element);
    if (!smudge || !change.key) return;
    // Width goes through its setter because the blocks and masks depend on it; opacity can be
    // stored directly.
    if (std::strcmp(change.key, "width") == 0)
        smudgeSetWidth(smudge, change.value);
    else if (std::strcmp(change.key, "color.a") == 0)
        smudge->opacity = change.value;
}

void Smudge::prepareStrokeLayer(EngineLayer* layer)
{
    strokeLayer = layer;
    // Makes the next segment start a fresh stroke and load new paint, even when there is no layer.
    started = 0;
    if (!layer) return;
    bytesPerRow = static_cast<int32_t>(layerGetBytesPerRow(layer));
    layerWidth = static_cast<int32_t>(layerGetPixelWidth(layer));
    layerHeight = static_cast<int32_t>(layerGetPixelHeight(layer));
    layerSetAuxiliaryLayer(layer, nullptr);
    EngineCanvas* owner = canvas();
    EngineLayer* current = owner ? owner->currentLayer : nullptr;
    if (current && current != layer) {
        uint8_t* target = layerLockPixels(layer, false);
        const uint8_t* source = layerLockPixels(current, true);
        // Bounded by the smaller layer, so neither buffer is overrun when their sizes differ.
        if (target && source)
            std::memcpy(target, source, std::min(layerGetPixelByteCount(layer), layerGetPixelByteCount(current)));
        layerUnlockPixels(current);
        layerUnlockPixels(layer);
    }
    alphaLocked = layerIsAlphaLocked(layer);
}

void Smudge::drawSegment(const EngineBrushSegment& S)
{
    float rect[4];
    brushRectSetEmpty(rect);
    if (!strokeLayer || layerWidth <= 0 || layerHeight <= 0) {
        if (S.rect) std::memcpy(S.rect, rect, sizeof rect);
        return;
    }
    const float endX = S.x1 * S.scale, endY = S.y1 * S.scale;
    const bool startedOnEntry = started;
    // Later segments go on from the last step's position rather than from their own start, so the
    // distance left over counts towards the next step.
    if (!started) {
        positionX = S.x0 * S.scale;
        positionY = S.y0 * S.scale;
    }
    float dx = endX - positionX, dy = endY - positionY;
    const float L = std::hypot(dx, dy);
    if (L > 0) {
        dx /= L;
        dy /= L;
    }
    pixels = layerLockPixels(strokeLayer, false);
    // The defaults of 0.05 and 32 pixels give a step of 1.6. Over a length of 4, a new stroke then
    // steps at 0, 1.6 and 3.2, and 0.8 carries over.
    const float stepLength = flow * static_cast<float>(widthPixels);
    if (pixels && L > 0 && stepLength > 0) {
        float s = 0;
        // A new stroke takes its first step right at its start; a continued one has already
        // stepped at the stored position and must move on first.
        bool advanceFirst = startedOnEntry;
        while (true) {
            if (advanceFirst) {
                advanceFirst = false;
                // A step too short to move s on (far along a long segment) ends it.
                const float next = s + stepLength;
                if (next >= L || next == s) break;
                s = next;
                positionX += dx * stepLength;
                positionY += dy * stepLength;
            }
            int bx = static_cast<int>(positionX - static_cast<float>(size) / 2);
            // Turns canvas y into a row counted from the opposite edge: height 100, size 32 and
            // position 50 give by = 33. The box below reverses this to 34, which is 50 - 16.
            int by = static_cast<int>(static_cast<float>(layerHeight - 1) - (positionY + static_cast<float>(size) / 2));
            readBlock(this, bx, by, blockUnder);
            const std::vector<uint8_t>* source = &blockUnder;
            if (std::fabs(positionJitter) >= 1e-5f) {
                // Moves the block by up to half the jitter times the width each way: 0.5 at 32
                // pixels allows 8.
                const float low = -positionJitter / 2, high = positionJitter / 2;
                bx += static_cast<int>(widthPixels * (low + (high - low) * brushUnitFromValue(brushRandomNext())));
                by += static_cast<int>(widthPixels * (low + (high - low) * brushUnitFromValue(brushRandomNext())));
                // Read again at the shifted place, because the result is written there and has to
                // blend with the pixels it replaces.
                readBlock(this, bx, by, blockJittered);
                source = &blockJittered;
            }
            // The first step has no paint to lay down yet, so it loads the block and writes it out
            // unblended.
            if (!started) {
                carried = blockUnder;
                blockOut = blockUnder;
                started = 1;
            } else {
                blendStep(this, *source);
            }
            // Written before the next step reads, so overlapping steps smear what earlier ones
            // left.
            writeBlock(this, bx, by, blockOut);
            const float scale = S.scale;
            const float box[4] = {static_cast<float>(bx) / scale,
                                  static_cast<float>(layerHeight - 1 - by - size) / scale,
                                  static_cast<float>(size) / scale, static_cast<float>(size) / scale};
            brushRectUnite(rect, box);
            advanceFirst = true;
        }
    }
    if (pixels) layerUnlockPixels(strokeLayer);
    // The pointer is valid only between lock and unlock.
    pixels = nullptr;
    if (S.rect) std::memcpy(S.rect, rect, sizeof rect);
}
