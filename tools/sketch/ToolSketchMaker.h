#pragma once

// Makes the samples the tool panels show: a small engine canvas of its own (the headless
// EGL path, no window) lays one synthetic stroke across itself with any tool and its
// stored settings and hands back the drawing layer as an image. Samples are made one at a
// time on one serial queue, off the main thread, and cached by what makes them (preset,
// settings, colour, size), so a tool whose settings change gets a new one and an unchanged
// tool is never drawn twice.
//
// The stroke: a finger touch from 20 points inside the left edge to 30 points inside the
// right one along one period of a sine of amplitude 20 points (scaled to the sample's
// height), starting at rest and speeding up with the square of time over 67 events
// 3125 µs apart, so a tool's speed response shows. The C library's generator is seeded
// the same way before every stroke: a sample does not flicker when it is made again.

#include "canvas/tools/ToolCase.h"

#include <QImage>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lumigra {

namespace platform {
class DispatchQueue;
}

struct ToolSketchRequest {
    std::string presetPath;
    // Stored setting values by identifier (the tool's ToolSettings), applied in order.
    std::map<std::string, double> settings;
    int width = 240, height = 60;  // pixels
    float red = 0.08f, green = 0.08f, blue = 0.1f;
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
    // Makes it now on the queue and waits (benchmarks, tests); caches it too.
    QImage render(const ToolSketchRequest& request);
    void waitUntilIdle();
    std::size_t renderCount() const;
    void clearCache();

private:
    struct Surface;
    QImage draw(const ToolSketchRequest& request);

    std::shared_ptr<platform::DispatchQueue> queue_;
    std::unique_ptr<Surface> surface_;  // used on the queue only
    mutable std::mutex mutex_;
    std::map<std::string, QImage> cache_;
    std::size_t renders_ = 0;
};

}  // namespace lumigra
