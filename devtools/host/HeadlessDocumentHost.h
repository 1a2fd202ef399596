#pragma once

// A document engine host on a headless engine canvas: the canvas screen's part in tests
// and benchmarks.

#include "devtools/host/HeadlessEngineHost.h"
#include "documents/DocumentEngineHost.h"
#include "engine/canvas/EngineCanvas.h"
#include "platform/gl/SharedContextWorker.h"

#include <memory>

namespace lumigra::devtools {

class HeadlessDocumentHost : public DocumentEngineHost {
public:
    HeadlessDocumentHost(int width = 64, int height = 48) : host(width, height), canvas_(host.createCanvas()) {}
    ~HeadlessDocumentHost() override {
        canvasDestroy(canvas_);
        readBackWorker_.reset();
    }
    EngineCanvas* canvas() override { return canvas_; }
    void synchronizeBlock(const std::function<void()>& block) override { canvasSynchronized(canvas_, [&] { block(); }); }
    bool isReady() override { return canvasIsReady(canvas_); }
    bool isIdle() override { return true; }
    bool isWet() override { return false; }
    void imprintCanvas() override {}
    // Read-backs on a worker sharing the canvas's context, as the canvas screen does them.
    void useReadBackWorker() { readBackWorker_ = std::make_unique<platform::SharedContextWorker>(host.gl()); }
    platform::SharedContextWorker* readBackWorker() override { return readBackWorker_.get(); }

    HeadlessEngineHost host;

private:
    EngineCanvas* canvas_;
    std::unique_ptr<platform::SharedContextWorker> readBackWorker_;
};

}  // namespace lumigra::devtools
