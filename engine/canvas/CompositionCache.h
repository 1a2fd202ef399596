#pragma once

#include <cstdint>

// The composite of the layers below the current one, kept between frames.
//
// While one layer changes (a stroke, a fill, a slider on the current layer) everything
// below it stays as it was, so recomposing the paper only needs this composite, the
// current layer and the layers above it: one or two draws whatever the layer count. The
// layers above cannot be folded the same way: composition rounds to eight bits after
// every layer and most modes depend on what lies below, so a pre-composed "above" image
// would not give the same bytes.
//
// The cache is exact: it holds the bytes layer-by-layer composition leaves after the
// last layer below the current one. It is keyed by everything that composition reads
// from those layers (order, pixels through the textures' write stamps, mode, opacity and
// tint, visibility, grouping, placement, masks, grains, the guides' place) and by the
// paper; any difference rebuilds it over the whole paper on the next composition,
// without touching the paper outside the dirty rectangle. Only the canvas's paper layer
// uses it; flattened images compose without it.
struct EngineCanvas;
struct EngineLayer;
struct EngineCompositionCache;

// Process-wide switch (on by default); off, every composition starts from the bottom
// layer (tests and benchmarks compare the two).
void compositionSetCaching(bool enabled);
bool compositionCaching();

// The cached composite of the layers below the current layer (a paper-sized layer whose
// current buffer holds it), or none when the cache does not stand for the canvas's
// present layers. Valid until the next change to a layer below the current one or to the
// layer order. Takes the engine lock and the canvas's GL context (synchronized); callers
// must not draw into the layer.
EngineLayer* compositionCacheBelowCurrent(EngineCanvas* canvas);

// Forgets the cache and frees its layer (paper resized, canvas destroyed); the caller
// holds the canvas's GL context.
void compositionCacheFree(EngineCanvas* canvas);

// --- used by the composition itself ---

// How many layers from the bottom the cache can stand for when composing into target:
// the current layer's position when target is the paper and caching is on, else 0.
uint32_t compositionCacheSpan(EngineCanvas* canvas, const EngineLayer* target);
// The cache for a span, when it was built for exactly the present state of those layers.
EngineCompositionCache* compositionCacheFind(EngineCanvas* canvas, uint32_t span);
// The largest paper, in pixels, that keeps a cache: a 4K screen's (32 MiB a texture).
// While a stroke is under way a paper holds a second buffer and the stroke and preview
// layers, each as large as the paper; on a larger paper one more such texture is what
// pushes painting past what the drawing's own layers take, and the cache saves draws
// over the dirty rectangle only (a handful of layers cost little there) while every
// rebuild composes the whole paper. Such papers compose from the bottom layer.
constexpr uint64_t kCompositionCacheLargestPaperPixels = 3840ull * 2160ull;
// Beyond a handful of layers below, drawing each of them over every dirty rectangle costs
// more than the texture saves: those spans keep their cache on any paper.
constexpr uint32_t kCompositionLayersComposedUncachedOnLargePaper = 6;
bool compositionPaperTooLargeToCache(const EngineLayer* paper);
// Whether a composition without a cache for the span should build one (never for a paper
// too large to cache). The cache costs a
// paper-sized texture, so it is first made when it would be used: when the layers below
// the current one are found unchanged since the last composition (a second frame of a
// stroke, a slider on the current layer), never for a drawing that was only opened and
// shown. Once made, it is rebuilt whenever it is missed.
bool compositionCacheWorthBuilding(EngineCanvas* canvas, uint32_t span);
// A cache to rebuild for a span: its two-buffer layer (made on first use) to compose the
// span into, bottom first; compositionCacheStore records what it now holds.
EngineLayer* compositionCacheTarget(EngineCanvas* canvas);
EngineCompositionCache* compositionCacheStore(EngineCanvas* canvas, uint32_t span, EngineLayer* base, bool empty);
EngineLayer* compositionCacheLayer(const EngineCompositionCache* cache);
// The clipping base left by the layers of the span, and whether they left the paper empty.
EngineLayer* compositionCacheBase(const EngineCompositionCache* cache);
bool compositionCacheEmpty(const EngineCompositionCache* cache);
