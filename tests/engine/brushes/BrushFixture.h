#pragma once

// A canvas on the headless GL host with one stroke target: a transparent layer bound
// the way a stroke pass binds its target (canvas units, y down), so brushes stamp into
// it directly. The random source is fixed so every run lays the same stamps.

#include "../core/EngineTestHost.h"

#include "engine/brushes/BrushRandom.h"
#include "engine/brushes/EngineBrush.h"
#include "engine/gl/EngineGLState.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lumigra::testing {

class BrushFixture : public CanvasFixture {
protected:
    void SetUp() override
    {
        windowWidth = 128;
        windowHeight = 96;
        CanvasFixture::SetUp();
        brushRandomHoldSeed(true);
        brushRandomSeed(12345);
        const float clear[4] = {0, 0, 0, 0};
        target = canvasSynchronized(canvas, [&] {
            return layerCreate(GL_RGBA, clear, nullptr, false, static_cast<float>(windowWidth),
                               static_cast<float>(windowHeight), 1);
        });
    }

    void TearDown() override
    {
        canvasSynchronized(canvas, [&] { layerFree(target); });
        brushInstallSymmetricDabs(nullptr);
        brushRandomHoldSeed(false);
        CanvasFixture::TearDown();
    }

    // Runs body with the layer bound as the stroke target.
    void onLayer(EngineLayer* layer, const std::function<void()>& body)
    {
        canvasSynchronized(canvas, [&] {
            layerBind(layer);
            glStateSelectProjection();
            matrixOrtho(0, layerGetWidth(layer), layerGetHeight(layer), 0, 1, 100);
            glStateSelectNone();
            body();
            layerSetEmpty(layer, false);
        });
    }
    void onTarget(const std::function<void()>& body) { onLayer(target, body); }

    // The layer's pixels, rows bottom-up as GL keeps them.
    std::vector<uint8_t> pixels(EngineLayer* layer)
    {
        std::vector<uint8_t> out;
        canvasSynchronized(canvas, [&] {
            const int w = static_cast<int>(layerGetPixelWidth(layer)), h = static_cast<int>(layerGetPixelHeight(layer));
            out.resize(static_cast<size_t>(w) * h * 4);
            layerReadPixels(layer, 0, 0, w, h, out.data());
        });
        return out;
    }

    // Alpha at canvas point (x, y) (y down) of a pixel copy of the target.
    uint8_t alphaAt(const std::vector<uint8_t>& image, int x, int y) const
    {
        return image[(static_cast<size_t>(windowHeight - 1 - y) * windowWidth + x) * 4 + 3];
    }
    Rgba colourAt(const std::vector<uint8_t>& image, int x, int y) const
    {
        const uint8_t* p = &image[(static_cast<size_t>(windowHeight - 1 - y) * windowWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Rows of column x whose alpha is above a threshold: the stroke's measured width there.
    int coveredRows(const std::vector<uint8_t>& image, int x, uint8_t threshold = 16) const
    {
        int rows = 0;
        for (int y = 0; y < windowHeight; ++y) rows += alphaAt(image, x, y) > threshold ? 1 : 0;
        return rows;
    }

    static EngineBrushSegment segment(float x0, float y0, float x1, float y1, float* rect = nullptr)
    {
        EngineBrushSegment s;
        s.x0 = x0;
        s.y0 = y0;
        s.x1 = x1;
        s.y1 = y1;
        s.rect = rect;
        return s;
    }

    EngineLayer* target = nullptr;
};

}  // namespace lumigra::testing
