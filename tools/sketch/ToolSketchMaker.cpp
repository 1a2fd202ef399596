#include "tools/sketch/ToolSketchMaker.h"

#include "canvas/view/CanvasView.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineProgram.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetSettings.h"
#include "engine/textures/TextureCache.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/gl/HeadlessGLContext.h"
#include "tools/settings/PresetPush.h"
#include "tools/settings/ToolSettings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <sstream>
#include <vector>

namespace lumigra {

namespace {

// The settings a sample shows, in the order they are applied; the sample never blends
// with the layer below nor mixes wet colours.
const char* const kSampledSettings[] = {"opacity", "size", "textureEnabled", "texture", "contrast"};
constexpr unsigned kSeed = 20240611;

}  // namespace

std::string ToolSketchRequest::cacheKey() const {
    std::ostringstream key;
    key << presetPath << '|' << width << 'x' << height << '|' << red << ',' << green << ',' << blue;
    for (const auto& [id, value] : settings) key << '|' << id << '=' << value;
    return key.str();
}

// The sketch's own drawable and canvas, made on the queue's thread and used only there.
struct ToolSketchMaker::Surface {
    Surface(int width, int height) : gl({.width = width, .height = height}) {
        EngineCallbacks callbacks{};
        callbacks.bindDrawable = &Surface::bindDrawable;
        callbacks.afterSynchronize = &Surface::afterSynchronize;
        canvas = canvasCreate(width, height, width, height, 60, 0, this, &callbacks, 1);
        if (!canvas) return;
        canvasSetDrawableKeepsContents(canvas, true);
        // Nobody hears a sample: without an output its frames never stop a mixer.
        canvasSetSilent(canvas);
        // The sketch's own clock, one frame a step: however slow the machine, the stroke
        // is never held long enough to read as a long press.
        canvasSetTimeSource(canvas, [this] { return clock; });
        canvasSetIntParameter(canvas, "FloodAnimationEnabled", 0);
        canvasResize(canvas, width, height);
        canvasCreateLayer(canvas, 0);
        layer = canvasCreateLayer(canvas, 1);
        // A sample's stroke passes, layers and edge passes go with each stroke: without
        // this every sample would compile their shaders and decode their grains again,
        // most of a wet tool's time on a software GL. The context is the sketch's own.
        canvasSynchronized(canvas, [] {
            programKeepReleased(true);
            textureKeepReleased(true);
        });
        // Made current on this thread by its construction: the engine takes it on
        // whichever thread draws next.
        gl.releaseCurrent();
    }
    ~Surface() {
        if (!canvas) return;
        canvasSynchronized(canvas, [] {
            programKeepReleased(false);
            textureKeepReleased(false);
        });
        canvasDestroy(canvas);
    }
    // The queue may run a block on the thread that waits for it (the main thread, which
    // has the canvas screen's context): the context is taken for each engine call and
    // given back after it, so the two never meet on one thread.
    static void bindDrawable(void* data) {
        auto* surface = static_cast<Surface*>(data);
        if (!surface->gl.isCurrent()) {
            surface->gl.makeCurrent();
            surface->borrowed = true;
        }
        surface->gl.bindFramebuffer();
    }
    static void afterSynchronize(void* data) {
        auto* surface = static_cast<Surface*>(data);
        if (!surface->borrowed) return;
        surface->borrowed = false;
        surface->gl.releaseCurrent();
    }

    platform::HeadlessGLContext gl;
    int64_t clock = 1'000'000;
    bool borrowed = false;
    EngineCanvas* canvas = nullptr;
    EngineLayer* layer = nullptr;
};

ToolSketchMaker& ToolSketchMaker::shared() {
    static ToolSketchMaker maker;
    return maker;
}

ToolSketchMaker::ToolSketchMaker() : queue_(platform::DispatchQueue::makeSerial("lumigra.tool-sketch")) {}

ToolSketchMaker::~ToolSketchMaker() {
    // The surface's context belongs to the queue's thread.
    queue_->sync([this] { surface_.reset(); });
}

ToolSketchRequest ToolSketchMaker::requestFor(const std::shared_ptr<BasicTool>& tool, int width, int height) {
    ToolSketchRequest request;
    request.width = width;
    request.height = height;
    if (!tool) return request;
    request.presetPath = tool->path();
    if (auto settings = ToolSettings::settingsForTool(std::static_pointer_cast<Tool>(tool)))
        for (const char* id : kSampledSettings)
            if (auto value = settings->valueOf(id)) request.settings[id] = *value;
    return request;
}

std::optional<QImage> ToolSketchMaker::cached(const ToolSketchRequest& request) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(request.cacheKey());
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void ToolSketchMaker::sample(const ToolSketchRequest& request, std::function<void(const QImage&)> completion) {
    if (auto image = cached(request)) {
        platform::DispatchQueue::main()->async([completion = std::move(completion), image = *image] { completion(image); });
        return;
    }
    queue_->async([this, request, completion = std::move(completion)] {
        QImage image;
        if (auto hit = cached(request)) image = *hit;  // asked twice before it was made
        else image = draw(request);
        platform::DispatchQueue::main()->async([completion, image] { completion(image); });
    });
}

QImage ToolSketchMaker::render(const ToolSketchRequest& request) {
    QImage image;
    queue_->sync([&] { image = draw(request); });
    return image;
}

void ToolSketchMaker::waitUntilIdle() { queue_->sync([] {}); }

std::size_t ToolSketchMaker::renderCount() const {
    std::lock_guard lock(mutex_);
    return renders_;
}

void ToolSketchMaker::clearCache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

QImage ToolSketchMaker::draw(const ToolSketchRequest& request) {
    if (request.presetPath.empty() || request.width <= 0 || request.height <= 0) return {};
    try {
        if (!surface_ || surface_->gl.width() != request.width || surface_->gl.height() != request.height) {
            surface_.reset();
            surface_ = std::make_unique<Surface>(request.width, request.height);
        }
    } catch (const std::exception& error) {
        platform::logWarning(std::string("No context for tool samples: ") + error.what());
        return {};
    }
    EngineCanvas* canvas = surface_->canvas;
    if (!canvas || !surface_->layer) return {};
    const int w = request.width, h = request.height;
    bool loaded = false;
    // Under the engine lock the whole way: the app's canvas may load tools meanwhile.
    CanvasView::classSynchronizeBlock([&] {
        canvasSynchronized(canvas, [&] {
            canvasDry(canvas);
            canvasClearLayer(canvas, 1);
            canvasSetTool(canvas, request.presetPath.c_str(), kToolSlotFinger | kToolSlotStylus);
            canvasReleaseActiveTool(canvas);
            EnginePreset* preset = canvasGetStylusTool(canvas);
            if (!preset) return;
            loaded = true;
            presetSetColor(preset, request.red, request.green, request.blue);
            for (const char* id : kSampledSettings)
                if (auto it = request.settings.find(id); it != request.settings.end())
                    PresetPush::apply(preset, nullptr, id, it->second);
            presetSetCompositingMode(preset, 0);
            presetSetColorBlending(preset, false);
        });
    });
    if (!loaded) {
        platform::logWarning("No tool sample for " + request.presetPath + ": the preset did not load");
        return {};
    }
    // The stroke, in pixels: the swing is 20 points on a 60-point sample, less on a
    // shorter one.
    const double left = 20, right = 30, swing = std::min(20.0, h / 3.0);
    auto point = [&](double u) {
        return std::pair<float, float>(float(left + u * (w - left - right)),
                                       float(h / 2.0 + swing * std::sin((2 * u - 1) * std::numbers::pi)));
    };
    std::srand(kSeed);
    const std::string touch = "tool-sketch-" + std::to_string(renders_);
    uint64_t time = 0;
    auto [x0, y0] = point(0);
    canvasTouchBegan(canvas, touch.c_str(), time, x0, y0);
    for (int i = 1; i <= 65; ++i) {
        const float t = float(i) / 60.0f;
        auto [x, y] = point(double(t) * double(t));
        time += 3125;
        canvasTouchMoved(canvas, touch.c_str(), time, x, y);
    }
    auto [x1, y1] = point(1.21);
    canvasTouchEnded(canvas, touch.c_str(), time + 3125, x1, y1);
    // The first frame replays the whole stroke; one more lets the tool finish it.
    for (int frame = 0; frame < 2; ++frame) {
        surface_->clock += 16'667;
        canvasDrawFrame(canvas);
    }
    canvasDry(canvas);
    std::vector<uint8_t> bottomUp(std::size_t(w) * h * 4);
    CanvasView::classSynchronizeBlock([&] {
        canvasSynchronized(canvas, [&] { layerReadPixels(surface_->layer, 0, 0, w, h, bottomUp.data()); });
    });
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), bottomUp.data() + std::size_t(h - 1 - y) * row, row);
    std::lock_guard lock(mutex_);
    ++renders_;
    cache_[request.cacheKey()] = image;
    return image;
}

}  // namespace lumigra
