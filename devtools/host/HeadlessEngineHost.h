#pragma once

// A headless home for an engine canvas: an EGL context with a framebuffer object as
// the canvas's drawable. The engine host, the engine tests and the benchmarks use it.
//
// An EGL context is current on one thread at a time. When the engine synchronizes on
// a thread where the context is not current (a tool loading in the background), the
// drawable binding makes it current there and afterSynchronize gives it back, so the
// owning thread can take it again.

#include "engine/canvas/EngineCanvas.h"
#include "engine/resources/EngineResources.h"
#include "platform/gl/HeadlessGLContext.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumigra::devtools {

class HeadlessEngineHost {
public:
    HeadlessEngineHost(int width, int height) : gl_({.width = width, .height = height}) {}

    lumigra::platform::HeadlessGLContext& gl() { return gl_; }

    // A table that binds this host's drawable; other slots are the caller's to fill.
    EngineCallbacks drawableCallbacks() {
        EngineCallbacks callbacks{};
        callbacks.bindDrawable = &HeadlessEngineHost::bindDrawable;
        callbacks.afterSynchronize = &HeadlessEngineHost::afterSynchronize;
        return callbacks;
    }

    // A canvas whose window is this host's framebuffer, fitted to it. The framebuffer
    // keeps its pixels between frames, so frames redraw only what changed.
    EngineCanvas* createCanvas(int maxFramesPerSecond = 60, int patternEditing = 0) {
        EngineCallbacks callbacks = drawableCallbacks();
        EngineCanvas* canvas = canvasCreate(gl_.width(), gl_.height(), gl_.width(), gl_.height(), maxFramesPerSecond,
                                            patternEditing, this, &callbacks, 1);
        if (canvas) canvasSetDrawableKeepsContents(canvas, true);
        return canvas;
    }

    // The drawable's pixels, top row first, RGBA.
    std::vector<uint8_t> readFrame() {
        std::vector<uint8_t> bottomUp = gl_.readPixels();
        size_t row = static_cast<size_t>(gl_.width()) * 4;
        std::vector<uint8_t> topDown(bottomUp.size());
        for (int y = 0; y < gl_.height(); ++y)
            std::memcpy(topDown.data() + y * row, bottomUp.data() + (gl_.height() - 1 - y) * row, row);
        return topDown;
    }

    static void bindDrawable(void* userData) {
        auto* host = static_cast<HeadlessEngineHost*>(userData);
        if (!host->gl_.isCurrent()) {
            host->gl_.makeCurrent();
            host->borrowed_ = true;
        }
        host->gl_.bindFramebuffer();
    }

    static void afterSynchronize(void* userData) {
        auto* host = static_cast<HeadlessEngineHost*>(userData);
        if (!host->borrowed_) return;
        host->borrowed_ = false;
        host->gl_.releaseCurrent();
    }

private:
    lumigra::platform::HeadlessGLContext gl_;
    bool borrowed_ = false;
};

}  // namespace lumigra::devtools
