/*
 * Collects requests for layer pixels and flattened pictures, then has a worker read them back once
 * the GPU has finished the work before them. Each request returns a shared future at once and
 * waits in a list; submit puts a GL fence after the drawing so far and moves both lists to the
 * worker. The worker waits for the fence, fills one buffer per request and fulfils its promise
 * with pixels or an exception. It then gives back the lease or composition, which the request has
 * owned since it was made.
 */
#include "documents/codec/EngineReadBack.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/PreviewComposition.h"
#include "engine/layers/EngineLayer.h"
#include "engine/layers/LayerSnapshot.h"
#include "engine/textures/TextureLeases.h"
#include "platform/gl/GLFence.h"
#include "platform/gl/SharedContextWorker.h"

#include <algorithm>
#include <stdexcept>

namespace lumigra {

// Without this, requests never submitted would leave their futures with broken promises and their
// leases and compositions unreleased.
EngineReadBack::~EngineReadBack() { submit(); }

EngineReadBack::Pixels EngineReadBack::add(unsigned texture, int width, int height, EngineTextureLease* lease) {
    Read read{texture, width, height, lease, std::make_shared<std::promise<std::shared_ptr<EnginePixelCopy>>>()};
    Pixels pixels = read.done->get_future().share();
    // With neither a texture nor a lease there is nothing to read, so the future fails right away
    // and the worker never sees the request.
    if (!texture && !lease) {
        read.done->set_exception(std::make_exception_ptr(std::runtime_error("the layer's pixels could not be copied")));
        return pixels;
    }
    reads_.push_back(std::move(read));
    return pixels;
}

EngineReadBack::Pixels EngineReadBack::copyLayer(EngineLayer* layer) {
    const auto width = static_cast<int>(layerGetPixelWidth(layer)), height = static_cast<int>(layerGetPixelHeight(layer));
    // Nothing is copied now: a paint before the worker has read the layer copies it first.
    return add(0, width, height, textureLeaseTake(layerGetTexture(layer), width, height));
}

EngineReadBack::Pixels EngineReadBack::readLayerWhenDrawn(EngineLayer* layer) {
    // A null layer becomes texture 0, which add turns into a failed future.
    return add(layer ? layerGetTexture(layer) : 0, layer ? static_cast<int>(layerGetPixelWidth(layer)) : 0,
               layer ? static_cast<int>(layerGetPixelHeight(layer)) : 0, nullptr);
}

EngineReadBack::Pixels EngineReadBack::composePicture(EnginePreviewComposition* composition) {
    Composition added{composition, std::make_shared<std::promise<std::shared_ptr<EnginePixelCopy>>>()};
    Pixels pixels = added.done->get_future().share();
    compositions_.push_back(std::move(added));
    return pixels;
}

void EngineReadBack::submit() {
    if (reads_.empty() && compositions_.empty()) return;
    auto fence = platform::GLFence::insert();
    // Without fences the copies are finished here: slower for this thread, never torn.
    if (!fence) glFinish();
    // std::exchange leaves both lists empty, so a later submit, or the destructor's, does not send
    // the same requests twice. The captured lists are const inside the lambda; holding each
    // promise by pointer still lets it be fulfilled.
    worker_.post([fence, reads = std::exchange(reads_, {}), compositions = std::exchange(compositions_, {})] {
        const bool drawn = !fence || fence->wait();
        for (const Read& read : reads) {
            // Caught per request, so one failed read reaches only its own future and the loop goes
            // on to the next.
            try {
                if (!drawn) throw std::runtime_error("the GL fence failed");
                auto pixels = std::make_shared<EnginePixelCopy>();
                pixels->width = read.width;
                pixels->height = read.height;
                pixels->rgba.resize(static_cast<std::size_t>(read.width) * 4 * static_cast<std::size_t>(read.height));
                bool copied = false;
                if (read.lease) {
                    // Touched first, so the engine lock is held for the read alone.
                    std::fill(pixels->rgba.begin(), pixels->rgba.end(), std::uint8_t(0));
                    canvasLocked([&] {
                        // The texture is asked of the lease only now, under the lock, because a
                        // paint since the request may have moved the layer's old pixels to another
                        // texture.
                        const unsigned texture = textureLeaseTexture(read.lease);
                        copied = texture && textureReadPixels(texture, read.width, read.height, pixels->rgba.data());
                    });
                } else {
                    // No engine lock here: the request promised that nothing else draws into this
                    // texture.
                    copied = textureReadPixels(read.texture, read.width, read.height, pixels->rgba.data());
                }
                if (!copied) throw std::runtime_error("the layer's pixels could not be read");
                read.done->set_value(std::move(pixels));
            } catch (...) {
                read.done->set_exception(std::current_exception());
            }
            // Outside the try block, so the lease is released after a failed read or fence as
            // well.
            if (read.lease) canvasLocked([&] { textureLeaseRelease(read.lease); });
        }
        for (const Composition& composition : compositions) {
            try {
                if (!drawn) throw std::runtime_error("the GL fence failed");
                auto pixels = std::make_shared<EnginePixelCopy>();
                std::string failure;
                // The size is known only when the composition runs, so it asks for its buffer
                // through this callback. At four bytes a pixel, 100 by 50 takes 20,000 bytes.
                const auto storage = [&](int width, int height) {
                    pixels->width = width;
                    pixels->height = height;
                    pixels->rgba.resize(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
                    return pixels->rgba.data();
                };
                if (!previewCompositionRun(composition.composition, storage, failure))
                    throw std::runtime_error(failure);
                composition.done->set_value(std::move(pixels));
            } catch (...) {
                composition.done->set_exception(std::current_exception());
            }
            // Freed whether or not the run succeeded, and under the engine lock like the leases.
            canvasLocked([&] { previewCompositionFree(composition.composition); });
        }
    });
}

}  // namespace lumigra
