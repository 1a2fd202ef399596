#pragma once

// A canvas whose host keeps an undo stack, with helpers to paint boxes and read layers.

#include "../core/EngineTestHost.h"
#include "devtools/host/HostUndoStack.h"

#include "engine/canvas/EngineStrokePass.h"
#include "engine/passes/StrokePasses.h"

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

namespace lumigra::testing {

class UndoFixture : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        stack = std::make_unique<devtools::HostUndoStack>();
        EngineCallbacks callbacks = host->drawableCallbacks();
        stack->install(callbacks);
        canvasSetCallbacks(canvas, host.get(), &callbacks);
        canvasResize(canvas, paperWidth, paperHeight);
    }

    void TearDown() override {
        // Commands hold blocks and point at the canvas: they go first.
        stack.reset();
        CanvasFixture::TearDown();
    }

    // Installs a pass the way strokes do: inside a synchronized body.
    void install(EngineStrokePass* pass) {
        canvasSynchronized(canvas, [&] { canvasSetStrokePass(canvas, pass); });
    }

    // Commits the pass as strokes do: inside a synchronized body.
    bool commit(uint8_t final, float x, float y, float w, float h) {
        return canvasSynchronized(canvas, [&] { return canvasStrokePassCommit(canvas, final, x, y, w, h); });
    }

    // Every byte of a layer's current buffer, rows bottom-up.
    std::vector<uint8_t> bytes(EngineLayer* layer) {
        std::vector<uint8_t> out;
        canvasSynchronized(canvas, [&] {
            int w = static_cast<int>(layerGetPixelWidth(layer)), h = static_cast<int>(layerGetPixelHeight(layer));
            out.resize(static_cast<size_t>(w) * h * 4);
            layerReadPixels(layer, 0, 0, w, h, out.data());
        });
        return out;
    }

    // Fills a box of whatever framebuffer is bound (rows bottom-up).
    static void fillBoundBox(int x, int y, int w, int h, Rgba colour) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glClearColor(colour[0] / 255.f, colour[1] / 255.f, colour[2] / 255.f, colour[3] / 255.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    // Fills a box of a layer directly.
    void paintBox(EngineLayer* layer, int x, int y, int w, int h, Rgba colour) {
        canvasSynchronized(canvas, [&] {
            layerBind(layer);
            fillBoundBox(x, y, w, h, colour);
        });
    }

    // Paints an L (a tall bar and a foot to its right, top-down paper rows) into the
    // stroke pass's brush target, then commits the canvas-point rectangle around it.
    // Top-down is what the user sees, so an L that came back upside down would fail.
    void strokeAnL(Rgba colour, uint8_t final = 1) {
        canvasSynchronized(canvas, [&] {
            canvasStrokePassBindTarget(canvas, 0, nullptr);
            // Bar: columns 4–7, top-down rows 2–17; foot: columns 8–15, rows 14–17.
            fillBoundBox(4, paperHeight - 18, 4, 16, colour);
            fillBoundBox(8, paperHeight - 18, 8, 4, colour);
            if (canvas->strokePass->type >= 3) {  // full coverage in the alpha layer
                canvasStrokePassBindTarget(canvas, 1, nullptr);
                fillBoundBox(4, paperHeight - 18, 12, 16, {255, 255, 255, 255});
            }
            canvasStrokePassEndTarget(canvas);
            canvasStrokePassCommit(canvas, final, 4, 2, 12, 16);
        });
    }

    std::unique_ptr<devtools::HostUndoStack> stack;
    int paperWidth = 40;
    int paperHeight = 30;
};

}  // namespace lumigra::testing
