#pragma once

// A small transparent layer to draw an overlay into and read back, with rows counted
// top-down like the overlays' own coordinates.

#include "../core/EngineTestHost.h"

#include "engine/layers/EngineLayer.h"

#include <vector>

namespace lumigra::testing {

class OverlayFixture : public CanvasFixture {
protected:
    static constexpr int kSide = 16;

    void SetUp() override {
        CanvasFixture::SetUp();
        canvasSynchronized(canvas, [&] {
            const float transparent[4] = {0, 0, 0, 0};
            target = layerCreate(GL_RGBA, transparent, nullptr, false, kSide, kSide, 1);
            layerClear(target);
        });
    }
    void TearDown() override {
        canvasSynchronized(canvas, [&] { layerFree(target); });
        CanvasFixture::TearDown();
    }

    // Clears the target, binds it and runs draw with the context current.
    template <typename Draw>
    void drawInto(Draw&& draw) {
        canvasSynchronized(canvas, [&] {
            layerClear(target);
            layerBind(target);
            draw();
        });
        canvasSynchronized(canvas, [&] {
            pixels.assign(kSide * kSide * 4, 0);
            layerReadPixels(target, 0, 0, kSide, kSide, pixels.data());
        });
    }

    // The pixel at column x of row y, rows counted from the top.
    Rgba at(int x, int y) const {
        const size_t i = (static_cast<size_t>(kSide - 1 - y) * kSide + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    EngineLayer* target = nullptr;
    std::vector<uint8_t> pixels;
};

}  // namespace lumigra::testing
