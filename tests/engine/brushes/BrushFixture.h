#pragma once

// A canvas on the headless GL host with one stroke target: a transparent layer bound
// the way a stroke pass binds its target (canvas units, y down), so brushes stamp into
// it directly. The random source is fixed so every run lays the same stamps.

#include "../core/EngineTestHost.h"

#include "engine/brushes/Brush.h"
#include "engine/brushes/BrushRandom.h"
#include "engine/brushes/EngineBrush.h"
#include "engine/gl/EngineGLState.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace lumigra::testing {

// A brush with a hard generated dab in one colour (opaque black by default), for strokes
// and taps of the same width. Call with the canvas's GL context current.
inline void configureTestBrush(EngineCanvas* canvas, Brush* brush, float width, float flow, float alpha = 1)
{
    brush->bindCanvas(canvas);
    brushSetWidth(brush, width);
    brush->flow = flow;
    const float colour[4] = {0, 0, 0, alpha};
    brushSetColor(brush, colour);
    brush->tap.width = width;
    std::copy(colour, colour + 4, brush->tap.color);
    brush->setShader("coloredPremultipliedAlphaOnlyShader");
    brushSetBrushName(brush, "brushDab:0", 1);
    brushSetTapBrushName(brush, "brushDab:0", 1);
}

template <class Base>
class BrushFixtureOn : public Base {
protected:
    using Base::canvas;
    using Base::windowHeight;
    using Base::windowWidth;

    void SetUp() override
    {
        windowWidth = 128;
        windowHeight = 96;
        Base::SetUp();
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
        Base::TearDown();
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

using BrushFixture = BrushFixtureOn<CanvasFixture>;
// With a private Documents folder whose files stand in for resources.
using BrushDocumentsFixture = BrushFixtureOn<DocumentsFixture>;

}  // namespace lumigra::testing
