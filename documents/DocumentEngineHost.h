#pragma once

// What a document needs of the screen that shows it: the engine canvas and the ways to
// reach it safely. The canvas screen implements it; tests implement it on a headless
// canvas.

#include <functional>

struct EngineCanvas;

namespace lumigra {

namespace platform {
class SharedContextWorker;
}

class DocumentEngineHost {
public:
    virtual ~DocumentEngineHost() = default;
    // The engine canvas, or nullptr before it exists and after it is destroyed.
    virtual EngineCanvas* canvas() = 0;
    // Runs the block under the engine lock with the view's drawable bound and its GL
    // context current.
    virtual void synchronizeBlock(const std::function<void()>& block) = 0;
    // The engine canvas reports itself ready.
    virtual bool isReady() = 0;
    // Idle: no stroke, gesture or tool in progress.
    virtual bool isIdle() = 0;
    // A wet stroke pass is waiting to dry.
    virtual bool isWet() = 0;
    // Dries a wet canvas and places a pending sticker.
    virtual void imprintCanvas() = 0;
    // A worker whose GL context shares the canvas's textures, for read-backs that must
    // not hold up painting (call inside synchronizeBlock); nullptr: read on the spot.
    virtual platform::SharedContextWorker* readBackWorker() { return nullptr; }
};

}  // namespace lumigra
