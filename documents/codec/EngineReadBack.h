#pragma once

// Layer pixels read back on a worker that shares the canvas's GL context, so the thread
// that paints neither reads nor copies them. Under the engine lock the caller asks for
// the layers it needs, each as it is at that moment (a lease on its texture), then
// submits: a fence goes after the work so far, and the worker, once it is done, reads
// them into memory and fulfils each layer's future. Painting after the request copies
// a leased texture away first, so it never reaches what is read.

#include "documents/codec/EnginePixels.h"

#include <future>
#include <memory>
#include <vector>

struct EngineLayer;
struct EnginePreviewComposition;
struct EngineTextureLease;

namespace lumigra {

namespace platform {
class SharedContextWorker;
}

class EngineReadBack {
public:
    // The pixels when read; the future holds an exception when they could not be.
    using Pixels = std::shared_future<std::shared_ptr<EnginePixelCopy>>;

    explicit EngineReadBack(platform::SharedContextWorker& worker) : worker_(worker) {}
    // Submits what was asked for and not submitted (engine lock).
    ~EngineReadBack();
    EngineReadBack(const EngineReadBack&) = delete;
    EngineReadBack& operator=(const EngineReadBack&) = delete;

    // The layer's pixels as they are now, leased rather than copied (engine lock).
    Pixels copyLayer(EngineLayer* layer);
    // The pixels of a layer nothing else draws into (a flattened picture made for this
    // read), read as it is once the work before the fence is done, with no copy.
    Pixels readLayerWhenDrawn(EngineLayer* layer);
    // The canvas's flattened picture, composed by the worker from the layers as they are
    // now (previewCompositionTake, engine lock); the read takes the composition over.
    Pixels composePicture(EnginePreviewComposition* composition);
    // Puts the fence after everything asked for and hands the reads to the worker
    // (engine lock). Nothing happens when nothing was asked for.
    void submit();

private:
    struct Read {
        unsigned texture = 0;
        int width = 0, height = 0;
        // A layer's texture as it was asked for, read under the engine lock; else `texture`.
        EngineTextureLease* lease = nullptr;
        std::shared_ptr<std::promise<std::shared_ptr<EnginePixelCopy>>> done;
    };
    Pixels add(unsigned texture, int width, int height, EngineTextureLease* lease);

    struct Composition {
        EnginePreviewComposition* composition = nullptr;
        std::shared_ptr<std::promise<std::shared_ptr<EnginePixelCopy>>> done;
    };

    platform::SharedContextWorker& worker_;
    std::vector<Read> reads_;
    std::vector<Composition> compositions_;
};

}  // namespace lumigra
