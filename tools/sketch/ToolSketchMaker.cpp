#include "tools/sketch/ToolSketchMaker.h"

#include "canvas/view/CanvasView.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineProgram.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetSettings.h"
#include "engine/textures/TextureCache.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/gl/HeadlessGLContext.h"
#include "engine/fill/CanvasFill.h"
#include "tools/patterns/Pattern.h"
#include "tools/settings/PresetPush.h"
#include "tools/settings/ToolSettings.h"

#include <QPainter>

#include <algorithm>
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

}  // namespace

std::string ToolSketchRequest::cacheKey() const {
    std::ostringstream key;
    key << presetPath << '|' << width << 'x' << height << '|' << red << ',' << green << ',' << blue << '|' << seed << '|'
        << scale << '|' << marginTop << ',' << marginLeft << ',' << marginBottom << ',' << marginRight << '|'
        << (composed ? 1 : 0) << compositingMode << '|' << background[0] << ',' << background[1] << ','
        << background[2] << ',' << background[3] << '|' << backgroundImage.cacheKey();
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

void ToolSketchMaker::sketch(const ToolSketchRequest& request, std::function<void(const QImage&)> completion) {
    queue_->async([this, request, completion = std::move(completion)] {
        QImage image = draw(request);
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

bool ToolSketchMaker::loadTool(const ToolSketchRequest& request, bool& cuts) {
    EngineCanvas* canvas = surface_->canvas;
    bool loaded = false;
    cuts = false;
    const Pattern* pattern = request.pattern.get();
    const std::string path = pattern ? Pattern::defaultPath() : request.presetPath;
    auto value = [&](const char* id) {
        auto it = request.settings.find(id);
        return it == request.settings.end() ? 0.0 : it->second;
    };
    // Under the engine lock the whole way: the app's canvas may load tools meanwhile.
    CanvasView::classSynchronizeBlock([&] {
        canvasSynchronized(canvas, [&] {
            canvasDry(canvas);
            canvasClearLayer(canvas, 1);
            // The drawing layer carries the tool's blending over the background; the tool
            // itself lays its paint plainly.
            canvasSetLayerCompositingMode(canvas, 1, uint32_t(std::max(0, request.compositingMode)));
            // The slots are emptied first: a preset kept from the last sample would carry
            // what its last stroke left (speed, pressure, settings), and the same settings
            // would not always give the same picture.
            canvasReleaseActiveTool(canvas);
            canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
            canvasSetTool(canvas, path.c_str(), kToolSlotFinger | kToolSlotStylus);
            EnginePreset* preset = canvasGetStylusTool(canvas);
            if (!preset) return;
            loaded = true;
            cuts = presetGetSelectionMode(preset) == kSelectionModeCut;
            presetSetColor(preset, request.red, request.green, request.blue);
            if (!pattern) {
                for (const char* id : kSampledSettings)
                    if (auto it = request.settings.find(id); it != request.settings.end())
                        PresetPush::apply(preset, nullptr, id, it->second);
                // The layer's mode carries the blending, and a sample never mixes wet colours.
                presetSetCompositingMode(preset, 0);
                presetSetColorBlending(preset, false);
            } else {
                if (value("fillContour") != 0) {
                    const std::string contour = pattern->contourToolPath() ? *pattern->contourToolPath()
                                                                           : Pattern::defaultContourToolPath();
                    presetSetContourPath(preset, contour.c_str());
                } else {
                    presetSetContourPath(preset, nullptr);
                }
                presetSetDarkenEdges(preset, value("fillDarkenEdges") != 0);
                if (request.patternFromSettings) {
                    presetSetFillOpacity(preset, float(value("fillOpacity")));
                    // The setting counts quarter turns.
                    presetSetFillRotation(preset, float(value("fillRotation") * std::numbers::pi / 2));
                    presetSetFillScale(preset, float(value("fillScale")));
                } else {
                    presetSetFillOpacity(preset, pattern->opacity());
                    presetSetFillRotation(preset, pattern->rotation());
                    presetSetFillScalePercent(preset, pattern->scale());
                }
                pattern->applyStaticGrainsToTool(preset);
            }
            if (request.adjustTool) request.adjustTool(preset);
        });
    });
    return loaded;
}

void ToolSketchMaker::layStroke(const ToolSketchRequest& request) {
    EngineCanvas* canvas = surface_->canvas;
    const double k = request.scale;
    const double w = request.width / k, h = request.height / k;  // points
    const double top = request.marginTop, left = request.marginLeft;
    const double innerWidth = w - left - request.marginRight, innerHeight = h - top - request.marginBottom;
    // 20 points either way, less on a sample too short for it.
    const double swing = std::min(20.0, innerHeight / 3.0);
    auto point = [&](double u) {
        return std::pair<float, float>(float(k * (left + 20 + u * (innerWidth - 50))),
                                       float(k * (top + innerHeight / 2 + swing * std::sin((2 * u - 1) * std::numbers::pi))));
    };
    std::srand(request.seed);
    auto [x0, y0] = point(0);
    if (request.pattern) {
        // The fill reaches the layer at once: its animation is off on this canvas.
        canvasFloodFill(canvas, float(int(x0)), float(int(y0)));
        surface_->clock += 16'667;
        canvasDrawFrame(canvas);
        return;
    }
    const std::string touch = "tool-sketch-" + std::to_string(renders_);
    uint64_t time = 0;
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
}

// The background layer: the colour, the picture over it, as the engine's pixels (rows
// bottom-up, premultiplied).
void ToolSketchMaker::layBackground(const ToolSketchRequest& request) {
    const int w = request.width, h = request.height;
    QImage ground(w, h, QImage::Format_RGBA8888_Premultiplied);
    ground.fill(QColor::fromRgbF(request.background[0], request.background[1], request.background[2],
                                 request.background[3]));
    if (!request.backgroundImage.isNull()) {
        QPainter painter(&ground);
        painter.drawImage(QRect(0, 0, w, h), request.backgroundImage);
    }
    std::vector<uint8_t> bottomUp(std::size_t(w) * h * 4);
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(bottomUp.data() + std::size_t(h - 1 - y) * row, ground.constScanLine(y), row);
    EngineCanvas* canvas = surface_->canvas;
    CanvasView::classSynchronizeBlock([&] {
        canvasSynchronized(canvas, [&] {
            if (EngineLayer* background = canvasGetLayer(canvas, 0)) layerWritePixels(background, bottomUp.data());
        });
    });
}

QImage ToolSketchMaker::readLayer(EngineLayer* layer, int w, int h) {
    std::vector<uint8_t> bottomUp(std::size_t(w) * h * 4);
    CanvasView::classSynchronizeBlock([&] {
        canvasSynchronized(surface_->canvas, [&] { layerReadPixels(layer, 0, 0, w, h, bottomUp.data()); });
    });
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), bottomUp.data() + std::size_t(h - 1 - y) * row, row);
    return image;
}

QImage ToolSketchMaker::draw(const ToolSketchRequest& request) {
    if ((request.presetPath.empty() && !request.pattern) || request.width <= 0 || request.height <= 0 ||
        request.scale <= 0)
        return {};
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
    bool cuts = false;
    if (!loadTool(request, cuts)) {
        platform::logWarning("No tool sample for " + (request.pattern ? std::string(Pattern::defaultPath()) : request.presetPath) +
                             ": the preset did not load");
        return {};
    }
    // A cutter's stroke would cut the whole sample out into a floating selection: it lays
    // nothing of its own to show.
    if (!cuts) layStroke(request);
    const int w = request.width, h = request.height;
    QImage image;
    if (request.composed) {
        layBackground(request);
        EngineLayer* flattened = canvasCreateFlattenedLayer(canvas, w, h, true, 0);
        if (!flattened) return {};
        image = readLayer(flattened, w, h);
        CanvasView::classSynchronizeBlock([&] { canvasSynchronized(canvas, [&] { layerFree(flattened); }); });
        // The next plain sample reads the drawing layer alone; the background stays clear.
        CanvasView::classSynchronizeBlock([&] { canvasSynchronized(canvas, [&] { canvasClearLayer(canvas, 0); }); });
    } else {
        image = readLayer(surface_->layer, w, h);
    }
    std::lock_guard lock(mutex_);
    ++renders_;
    if (!request.pattern && !request.adjustTool) cache_[request.cacheKey()] = image;
    return image;
}

}  // namespace lumigra
