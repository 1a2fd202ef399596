#include "engine/canvas/CompositionCache.h"

#include "engine/canvas/CompositionPaperBuffers.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineGuides.h"
#include "engine/layers/EngineLayer.h"
#include "engine/layers/LayerLook.h"
#include "engine/textures/EngineTexture.h"
#include "engine/textures/PixelTextures.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

std::atomic<bool> caching{true};

// A layer's pixels as composition reads them: the texture and its write stamp.
struct PixelsKey {
    GLuint texture = 0;
    uint64_t stamp = 0;
    bool operator==(const PixelsKey&) const = default;
};

PixelsKey pixelsOf(const EngineLayer* layer) {
    if (!layer) return {};
    GLuint texture = layerGetTexture(layer);
    return {texture, cvTextureGetWriteStamp(texture)};
}

struct GrainKey {
    const EngineTexture* texture = nullptr;
    GLuint glTexture = 0;
    float placement[4] = {0, 0, 0, 0};
    float power = 0, scale = 1, rotation = 0;
    int32_t mode = 0;
    bool operator==(const GrainKey&) const = default;
};

// Everything composition reads from one layer.
struct LayerKey {
    const EngineLayer* layer = nullptr;
    PixelsKey pixels;
    EngineLayerLook look;
    float grainColor[4] = {0, 0, 0, 0};
    uint8_t hidden = 0, grouped = 0, eraser = 0;
    const EngineLayer* alphaLayer = nullptr;
    PixelsKey alphaPixels;
    const EngineLayer* maskLayer = nullptr;
    PixelsKey maskPixels;
    int32_t maskMode = 30;
    float maskOffset[2] = {0, 0};
    const EngineFillAnimation* fillAnimation = nullptr;
    GrainKey grains[3];
    bool operator==(const LayerKey&) const = default;
};

// The paper the composite is made for and where the guides sit.
struct PaperKey {
    const EngineLayer* paper = nullptr;
    float width = 0, height = 0;
    float paperColor[4] = {0, 0, 0, 0};
    float tint[4] = {0, 0, 0, 0};
    const EngineTexture* paperTexture = nullptr;
    GLuint paperGLTexture = 0;
    float paperPlacement[4] = {0, 0, 0, 0};
    int64_t guidesIndex = -1;
    const EngineTexture* guidesTexture = nullptr;
    bool guidesHidden = false;
    float guidesScale = 1, guidesOpacity = 1, canvasScale = 1;
    bool operator==(const PaperKey&) const = default;
};

LayerKey keyOf(const EngineLayer* layer) {
    LayerKey key;
    key.layer = layer;
    key.pixels = pixelsOf(layer);
    key.look = layerGetLook(layer);
    std::copy_n(layer->grainColor, 4, key.grainColor);
    key.hidden = layer->hidden;
    key.grouped = layer->grouped;
    key.eraser = layer->eraser;
    key.alphaLayer = layer->alphaLayer;
    key.alphaPixels = pixelsOf(layer->alphaLayer);
    key.maskLayer = layer->maskLayer;
    key.maskPixels = pixelsOf(layer->maskLayer);
    key.maskMode = layer->maskMode;
    std::copy_n(layer->maskOffset, 2, key.maskOffset);
    key.fillAnimation = layer->fillAnimation;
    for (int i = 0; i < 3; ++i) {
        const EngineGrainSlot& slot = layer->grains[i];
        GrainKey& grain = key.grains[i];
        grain.texture = slot.texture;
        if (slot.texture) {
            grain.glTexture = slot.texture->glTexture;
            std::copy_n(slot.texture->placement, 4, grain.placement);
        }
        grain.power = slot.power;
        grain.scale = slot.scale;
        grain.rotation = slot.rotation;
        grain.mode = slot.mode;
    }
    return key;
}

PaperKey paperKeyOf(const EngineCanvas* canvas, uint32_t span) {
    PaperKey key;
    const EngineLayer* paper = canvas->paperLayer;
    key.paper = paper;
    key.width = paper->width;
    key.height = paper->height;
    std::copy_n(paper->paperColor, 4, key.paperColor);
    std::copy_n(paper->color, 4, key.tint);
    key.paperTexture = paper->paperTexture;
    if (paper->paperTexture) {
        key.paperGLTexture = paper->paperTexture->glTexture;
        std::copy_n(paper->paperTexture->placement, 4, key.paperPlacement);
    }
    // Only guides drawn among the cached layers matter; above them they are drawn later.
    if (canvas->guidesPosition >= 0 && static_cast<uint32_t>(canvas->guidesPosition) < span) {
        key.guidesIndex = canvas->guidesPosition;
        if (canvas->guides) {
            key.guidesTexture = canvas->guides->texture;
            key.guidesHidden = canvas->guides->hidden;
            key.guidesScale = canvas->guides->scale;
            key.guidesOpacity = canvas->guides->opacity;
            key.canvasScale = canvas->scale;
        }
    }
    return key;
}

}  // namespace

struct EngineCompositionCache {
    EngineLayer* layer = nullptr;  // one texture of its own; the second is lent by the paper to rebuild
    uint64_t lentStamp = 0;        // the lent texture's write stamp when it was lent
    bool holdsSpan = false;
    PaperKey paper;
    std::vector<LayerKey> layers;
    EngineLayer* base = nullptr;
    bool empty = true;
    // Before its layer exists: what the last composition without it found below the
    // current layer, so the next one can tell whether a cache would have been used.
    bool seenSpan = false;
    PaperKey seenPaper;
    std::vector<LayerKey> seenLayers;

    bool matches(const PaperKey& paperNow, const std::vector<LayerKey>& layersNow) const {
        return holdsSpan && paper == paperNow && layers == layersNow;
    }
};

namespace {

std::vector<LayerKey> layerKeys(EngineCanvas* canvas, uint32_t span) {
    std::vector<LayerKey> keys;
    keys.reserve(span);
    uint32_t i = 0;
    for (EngineListNode* node = listFirstNode(canvas->layers); node && i < span; node = listNodeNext(node), ++i)
        keys.push_back(keyOf(enginePointer<EngineLayer>(listNodeValue(node))));
    return keys;
}

}  // namespace

void compositionSetCaching(bool enabled) { caching = enabled; }
bool compositionCaching() { return caching; }

uint32_t compositionCacheSpan(EngineCanvas* canvas, const EngineLayer* target) {
    if (!caching || !target || target != canvas->paperLayer || !canvas->currentLayer) return 0;
    int index = listIndexOf(canvas->layers, engineWord(canvas->currentLayer));
    return index > 0 ? static_cast<uint32_t>(index) : 0;
}

EngineCompositionCache* compositionCacheFind(EngineCanvas* canvas, uint32_t span) {
    EngineCompositionCache* cache = canvas->compositionCache;
    if (!cache || span == 0 || !cache->holdsSpan || cache->layers.size() != span) return nullptr;
    return cache->matches(paperKeyOf(canvas, span), layerKeys(canvas, span)) ? cache : nullptr;
}

bool compositionPaperTooLargeToCache(const EngineLayer* paper) {
    if (!paper) return false;
    // The layer's own size, not its texture's: asking the texture would make a deferred one.
    const uint64_t pixels = uint64_t(paper->width) * uint64_t(paper->height);
    return pixels > kCompositionCacheLargestPaperPixels;
}

bool compositionCacheWorthBuilding(EngineCanvas* canvas, uint32_t span) {
    if (span <= kCompositionLayersComposedUncachedOnLargePaper && compositionPaperTooLargeToCache(canvas->paperLayer))
        return false;
    EngineCompositionCache*& cache = canvas->compositionCache;
    if (!cache) cache = new EngineCompositionCache;
    if (cache->layer) return true;
    PaperKey paperNow = paperKeyOf(canvas, span);
    std::vector<LayerKey> layersNow = layerKeys(canvas, span);
    if (cache->seenSpan && cache->seenPaper == paperNow && cache->seenLayers == layersNow) {
        cache->seenSpan = false;
        cache->seenLayers.clear();
        return true;
    }
    cache->seenSpan = true;
    cache->seenPaper = paperNow;
    cache->seenLayers = std::move(layersNow);
    return false;
}

namespace {

// The cache keeps one paper-sized texture of its own. It is composed by bouncing between
// that texture and the paper's other buffer, lent for the rebuild: the paper needs that
// buffer's pixels only when a later dirty rectangle would show them, and then brings
// them back (CompositionPaperBuffers). The composite ends in whichever texture the last
// draw wrote; the cache keeps that one and the paper gets the other back. A rebuild of
// one batch of layers draws only into the cache's own texture: the lent one comes back
// untouched, and the paper need not copy its whole picture back into it.

void attachTexture(GLuint framebuffer, GLuint texture) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// A layer with one texture (buffers[0]) and two framebuffers: framebuffer 1 draws into
// its texture, framebuffer 0 into the texture lent to buffers[1] during a rebuild.
EngineLayer* createCacheLayer(const EngineLayer* paper) {
    EngineLayer* layer = layerCreate(GL_RGBA, paper->paperColor, nullptr, false, paper->width, paper->height, paper->scale);
    if (!layer) return nullptr;
    layer->twoBuffers = true;
    glGenFramebuffers(1, &layer->buffers[1].framebuffer);
    attachTexture(layer->buffers[1].framebuffer, layer->buffers[0].texture);
    attachTexture(layer->buffers[0].framebuffer, 0);
    return layer;
}

void freeCacheLayer(EngineLayer* layer) {
    if (!layer) return;
    layer->buffers[1].texture = 0;  // never the cache's own
    layerFree(layer);
}

void lendPaperBuffer(EngineCanvas* canvas, EngineCompositionCache* cache) {
    EngineLayer* paper = canvas->paperLayer;
    EngineLayer* layer = cache->layer;
    GLuint lent = layerOtherTexture(paper);
    layer->buffers[1].texture = lent;
    attachTexture(layer->buffers[0].framebuffer, lent);
    layer->currentBuffer = 0;
    cache->lentStamp = cvTextureGetWriteStamp(lent);
}

void returnPaperBuffer(EngineCanvas* canvas, EngineCompositionCache* cache) {
    EngineLayer* paper = canvas->paperLayer;
    EngineLayer* layer = cache->layer;
    GLuint lent = layer->buffers[1].texture;
    if (!lent) return;
    // Every draw into a texture takes a new stamp; an unknown texture (stamp 0) is
    // taken to have been drawn into.
    const uint64_t stamp = cvTextureGetWriteStamp(lent);
    if (stamp == 0 || stamp != cache->lentStamp) compositionPaperOtherBufferLost(canvas);
    if (layer->currentBuffer == 1) {
        // The composite is in the lent texture: keep it and give the paper ours instead.
        GLuint own = layer->buffers[0].texture;
        layer->buffers[0].texture = lent;
        attachTexture(layer->buffers[1].framebuffer, lent);
        paper->buffers[1 - paper->currentBuffer].texture = own;
        attachTexture(paper->buffers[paper->currentBuffer].framebuffer, own);
        layer->currentBuffer = 0;
        compositionPaperOtherBufferLost(canvas);  // the paper's other buffer is now another texture
    }
    layer->buffers[1].texture = 0;
    attachTexture(layer->buffers[0].framebuffer, 0);
}

}  // namespace

EngineLayer* compositionCacheTarget(EngineCanvas* canvas) {
    EngineCompositionCache*& cache = canvas->compositionCache;
    if (!cache) cache = new EngineCompositionCache;
    cache->holdsSpan = false;
    EngineLayer* paper = canvas->paperLayer;
    if (!paper || !paper->twoBuffers) return nullptr;
    if (cache->layer && (cache->layer->width != paper->width || cache->layer->height != paper->height)) {
        freeCacheLayer(cache->layer);
        cache->layer = nullptr;
    }
    if (!cache->layer) cache->layer = createCacheLayer(paper);
    if (!cache->layer) return nullptr;
    // Cleared and tinted as the paper: it stands in for the paper's state below the
    // current layer, backdrop tint included.
    std::copy_n(paper->paperColor, 4, cache->layer->paperColor);
    std::copy_n(paper->color, 4, cache->layer->color);
    layerSetPaperTexture(cache->layer, layerGetPaperTextureName(paper));
    lendPaperBuffer(canvas, cache);
    return cache->layer;
}

EngineCompositionCache* compositionCacheStore(EngineCanvas* canvas, uint32_t span, EngineLayer* base, bool empty) {
    EngineCompositionCache* cache = canvas->compositionCache;
    if (!cache || !cache->layer) return nullptr;
    returnPaperBuffer(canvas, cache);
    cache->paper = paperKeyOf(canvas, span);
    cache->layers = layerKeys(canvas, span);
    cache->base = base;
    cache->empty = empty;
    cache->holdsSpan = true;
    return cache;
}

EngineLayer* compositionCacheLayer(const EngineCompositionCache* cache) { return cache ? cache->layer : nullptr; }
EngineLayer* compositionCacheBase(const EngineCompositionCache* cache) { return cache ? cache->base : nullptr; }
bool compositionCacheEmpty(const EngineCompositionCache* cache) { return !cache || cache->empty; }

EngineLayer* compositionCacheBelowCurrent(EngineCanvas* canvas) {
    // Synchronized: the write stamps are kept per GL context.
    return canvasSynchronized(canvas, [&]() -> EngineLayer* {
        if (!canvas->paperLayer) return nullptr;
        return compositionCacheLayer(compositionCacheFind(canvas, compositionCacheSpan(canvas, canvas->paperLayer)));
    });
}

void compositionCacheFree(EngineCanvas* canvas) {
    // Called as the paper is made anew (or goes): its buffers start out alike.
    compositionPaperBuffersMatch(canvas);
    EngineCompositionCache* cache = canvas->compositionCache;
    if (!cache) return;
    freeCacheLayer(cache->layer);
    delete cache;
    canvas->compositionCache = nullptr;
}
