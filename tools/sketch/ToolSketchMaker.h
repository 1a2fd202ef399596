#pragma once

// Makes the samples the tool panels show: a small engine canvas of its own (the headless
// EGL path, no window) lays one synthetic stroke across itself with any tool and its
// stored settings and hands back the drawing layer as an image. Samples are made one at a
// time on one serial queue, off the main thread, and cached by what makes them (preset,
// settings, colour, size), so a tool whose settings change gets a new one and an unchanged
// tool is never drawn twice.
//
// The stroke: a finger touch from 20 points inside the left margin to 30 points inside the
// right one along one period of a sine of amplitude 20 points (less on a sample too short
// for it), starting at rest and speeding up with the square of time over 67 events
// 3125 µs apart, so a tool's speed response shows. A pattern fill tool instead floods the
// whole sample with its pattern from the stroke's first point. The C library's generator
// is seeded with the request's seed before every stroke or fill: a sample does not
// flicker when it is made again.
//
// The live previews (ToolSketchView) ask for composed sketches: the drawing laid over the
// view's background colour (and background picture) in the tool's blending, drawn each
// time they ask and never cached, since their requests carry a pattern and an adjustment
// of the loaded tool.

#include "canvas/tools/ToolCase.h"

#include <QImage>
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct EngineLayer;
struct EnginePreset;

namespace lumigra {

namespace platform {
class DispatchQueue;
}

class Pattern;

struct ToolSketchRequest {
    static constexpr unsigned kDefaultSeed = 20240611;

    std::string presetPath;
    // Stored setting values by identifier (the tool's ToolSettings), applied in order.
    std::map<std::string, double> settings;
    int width = 240, height = 60;  // pixels
    float red = 0.08f, green = 0.08f, blue = 0.1f;
    unsigned seed = kDefaultSeed;
    // Pixels a point; the margins (points) keep the stroke clear of the edges.
    double scale = 1;
    double marginTop = 0, marginLeft = 0, marginBottom = 0, marginRight = 0;

    // A pattern fill tool floods the sample with this pattern (a copy of the tool, taken
    // on the main thread with the stored pattern options on it) instead of a stroke.
    // Without `patternFromSettings` the pattern's own opacity, rotation and scale fill;
    // with it the fill values of `settings` do (a missing one reads as 0).
    std::shared_ptr<const Pattern> pattern;
    bool patternFromSettings = false;

    // Composed: the drawing layer over a layer of the background colour (RGBA 0-1, not
    // premultiplied) and picture, blended with `compositingMode`; otherwise the drawing
    // layer alone.
    bool composed = false;
    std::array<float, 4> background{0, 0, 0, 0};
    QImage backgroundImage;
    int compositingMode = 0;
    // Runs on the sketch queue under the engine lock with the loaded tool, after the
    // settings: it may adjust the preset and nothing else.
    std::function<void(EnginePreset*)> adjustTool;

    std::string cacheKey() const;
};

class ToolSketchMaker {
public:
    static ToolSketchMaker& shared();
    ToolSketchMaker();
    ~ToolSketchMaker();

    // The request for a tool with its stored settings (none stored: the preset's own).
    static ToolSketchRequest requestFor(const std::shared_ptr<BasicTool>& tool, int width, int height);

    // The cached sample, if made.
    std::optional<QImage> cached(const ToolSketchRequest& request) const;
    // The sample, from the cache at once, else made on the queue; the completion runs on
    // the main queue either way.
    void sample(const ToolSketchRequest& request, std::function<void(const QImage& image)> completion);
    // Draws it on the queue, whatever the cache holds, and hands it to the completion on
    // the main queue (the live previews: a pass each time their tool's settings change).
    void sketch(const ToolSketchRequest& request, std::function<void(const QImage& image)> completion);
    // Makes it now on the queue and waits (benchmarks, tests); caches it too, unless it
    // carries a pattern or an adjustment (those are never cached).
    QImage render(const ToolSketchRequest& request);
    void waitUntilIdle();
    std::size_t renderCount() const;
    void clearCache();

private:
    struct Surface;
    QImage draw(const ToolSketchRequest& request);
    bool loadTool(const ToolSketchRequest& request, bool& cuts);
    void layStroke(const ToolSketchRequest& request);
    void layBackground(const ToolSketchRequest& request);
    QImage readLayer(EngineLayer* layer, int width, int height);

    std::shared_ptr<platform::DispatchQueue> queue_;
    std::unique_ptr<Surface> surface_;  // used on the queue only
    mutable std::mutex mutex_;
    std::map<std::string, QImage> cache_;
    std::size_t renders_ = 0;
};

}  // namespace lumigra
