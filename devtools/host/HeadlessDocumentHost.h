#pragma once

// A document engine host on a headless engine canvas: the canvas screen's part in tests
// and benchmarks.

#include "devtools/host/HeadlessEngineHost.h"
#include "documents/DocumentEngineHost.h"
#include "engine/canvas/EngineCanvas.h"

namespace lumigra::devtools {

class HeadlessDocumentHost : public DocumentEngineHost {
public:
    HeadlessDocumentHost(int width = 64, int height = 48) : host(width, height), canvas_(host.createCanvas()) {}
    ~HeadlessDocumentHost() override { canvasDestroy(canvas_); }
    EngineCanvas* canvas() override { return canvas_; }
    void synchronizeBlock(const std::function<void()>& block) override { canvasSynchronized(canvas_, [&] { block(); }); }
    bool isReady() override { return canvasIsReady(canvas_); }
    bool isIdle() override { return true; }
    bool isWet() override { return false; }
    void imprintCanvas() override {}

    HeadlessEngineHost host;

private:
    EngineCanvas* canvas_;
};

}  // namespace lumigra::devtools
