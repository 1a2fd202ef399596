/*
 * Turns touch samples into strokes painted straight into the current layer's bytes. Once attach
 * has hooked up a view, samples queue in pending_ and flush takes the whole queue at the next
 * frame. The fingers that are down and the state of the stroke carry over between frames, while
 * the pixel lock ends with the flush that took it. Samples of the running stroke go on to paintTo,
 * which lays round dabs along the segment from the last sample.
 */
#include "canvas/engine/StandInPen.h"

#include "canvas/view/CanvasView.h"
#include "documents/model/LayerEdits.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/layers/EngineLayer.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

// Widths are paper pixels at full pressure; an id not listed gets 6, the same as the default of
// width.
float StandInPen::widthForToolCase(const std::string& id) {
    if (id == "pencil" || id == "cutter") return 3;
    if (id == "marker") return 14;
    if (id == "brush" || id == "smudge") return 18;
    if (id == "pastel") return 12;
    if (id == "watercolor" || id == "eraser") return 24;
    if (id == "airbrush") return 30;
    return 6;
}

// Both callbacks keep a bare pointer to this pen, so it must outlive their use by the view.
void StandInPen::attach(CanvasView& view) {
    view_ = &view;
    view.sampleObserver = [this](const CanvasView::Sample& s) {
        pending_.push_back({s.uuid, s.phase, s.pencil, s.x, s.y, s.force});
    };
    view.beforeFrameBlock = [this](EngineCanvas* canvas) { flush(canvas); };
}

void StandInPen::flush(EngineCanvas* canvas) {
    // Without a canvas the samples stay queued for a later frame.
    if (pending_.empty() || !canvas) return;
    std::vector<Pending> samples;
    samples.swap(pending_);
    EngineLayer* layer = nullptr;
    uint8_t* pixels = nullptr;
    // Does nothing while no pixels are held, so it can go before any step that should not run
    // under the lock.
    auto unlock = [&] {
        if (!layer || !pixels) return;
        layerUnlockPixels(layer);
        canvasSetNeedsDisplayInRect(canvas, 0, 0, canvasGetWidth(canvas), canvasGetHeight(canvas));
        pixels = nullptr;
    };
    for (const Pending& s : samples) {
        if (s.phase == kTouchBegan) {
            down_.push_back(s.uuid);
            if (down_.size() == 1) {
                // A new stroke: its layer's pixels go to undo before anything is painted.
                stroke_ = s.uuid;
                cancelled_ = false;
                layerIndex_ = canvasGetCurrentLayerIndex(canvas);
                EngineLayer* target = layerIndex_ >= 0 ? canvasGetLayer(canvas, uint32_t(layerIndex_)) : nullptr;
                // Layer 0 is not painted on. Clearing stroke_ makes the finger's later samples
                // pass by unpainted.
                if (!target || layerIndex_ == 0) {
                    stroke_.clear();
                    continue;
                }
                unlock();
                canvasRegisterLayerPixelsUndo(canvas, uint32_t(layerIndex_), 0, 0, int(layerGetPixelWidth(target)),
                                              int(layerGetPixelHeight(target)));
                // The first segment has no length, so a mere tap still leaves one dab.
                lastX_ = s.x, lastY_ = s.y;
            } else if (!stroke_.empty() && !cancelled_) {
                // A second finger: the stroke becomes a gesture and is taken back.
                unlock();
                // Stays set until a new stroke begins, so the first finger paints nothing more
                // even if the second one lifts.
                cancelled_ = true;
                if (canvas->callbacks.rollback) canvas->callbacks.rollback(canvas->userData);
            }
        }
        if (s.uuid == stroke_ && !cancelled_) {
            EngineLayer* target = canvasGetLayer(canvas, uint32_t(layerIndex_));
            if (target && target != layer) {
                unlock();
                layer = target;
            }
            // The lock is kept for the samples that follow; a failed one is tried again at the
            // next sample.
            if (layer && !pixels) pixels = layerLockPixels(layer, false);
            if (pixels) paintTo(canvas, layer, pixels, s.x, s.y, s.pencil ? s.force : 1.0f);
        }
        // Handled after painting, so the lifting sample still draws its last segment.
        if (s.phase == kTouchEnded) {
            down_.erase(std::remove(down_.begin(), down_.end(), s.uuid), down_.end());
            if (s.uuid == stroke_) stroke_.clear();
        }
    }
    unlock();
}

void StandInPen::paintTo(EngineCanvas* canvas, EngineLayer* layer, uint8_t* pixels, float x, float y, float force) {
    // View pixels to paper pixels, then along the segment from the last sample.
    float px, py, lx, ly;
    canvasViewToPaper(canvas, x, y, &px, &py);
    canvasViewToPaper(canvas, lastX_, lastY_, &lx, &ly);
    lastX_ = x, lastY_ = y;
    // Layer buffers may hold more pixels than the paper has (a content scale).
    const int paperWidth = canvasGetWidth(canvas);
    // A layer 2048 pixels wide on a paper of 1024 gives k = 2, applied to points and radius alike.
    const float k = paperWidth > 0 ? float(layerGetPixelWidth(layer)) / float(paperWidth) : 1.0f;
    px *= k, py *= k, lx *= k, ly *= k;
    // With width 6 and k = 1, force 1 gives radius 3, force 0.5 gives 1.95 and force 0 gives 0.9.
    const float radius = k * std::max(0.75f, width * (0.3f + 0.7f * std::clamp(force, 0.0f, 1.0f)) / 2);
    const float distance = std::hypot(px - lx, py - ly);
    // Dabs sit about a quarter radius apart: 10 pixels at radius 3 take int(10 / 0.75) = 13 steps.
    const int steps = std::max(1, int(distance / std::max(0.5f, radius * 0.25f)));
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        dab(layer, pixels, lx + (px - lx) * t, ly + (py - ly) * t, radius);
    }
}

void StandInPen::dab(EngineLayer* layer, uint8_t* pixels, float px, float py, float radius) {
    const int w = int(layerGetPixelWidth(layer)), h = int(layerGetPixelHeight(layer));
    const size_t stride = layerGetBytesPerRow(layer);
    // The extra pixel leaves room for the soft edge; a disc wholly off the layer gives an empty
    // range.
    const int x0 = std::max(0, int(std::floor(px - radius - 1))), x1 = std::min(w - 1, int(std::ceil(px + radius + 1)));
    const int y0 = std::max(0, int(std::floor(py - radius - 1))), y1 = std::min(h - 1, int(std::ceil(py + radius + 1)));
    const float colour[3] = {red, green, blue};
    for (int y = y0; y <= y1; ++y) {
        // Paper rows run top-down, buffer rows bottom-up.
        uint8_t* row = pixels + size_t(h - 1 - y) * stride;
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - px, y + 0.5f - py);
            // The edge fades over one pixel: at radius 3, a pixel centre 3.25 away gets coverage
            // 0.25.
            float coverage = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            uint8_t* p = row + size_t(x) * 4;
            for (int c = 0; c < 4; ++c) {
                float dst = p[c] / 255.0f;
                float src = erasing ? 0.0f : (c < 3 ? colour[c] : 1.0f);
                // Erasing scales all four bytes down together: 200 at coverage 0.25 becomes 150.
                p[c] = uint8_t(std::lround(std::clamp(src * coverage + dst * (1 - coverage), 0.0f, 1.0f) * 255));
            }
        }
    }
}

}  // namespace lumigra
