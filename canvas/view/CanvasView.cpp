#include "canvas/view/CanvasView.h"

#include "engine/tools/CanvasTools.h"
#include "canvas/undo/UndoOperation.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/layers/EngineLayer.h"
#include "platform/gl/HeadlessGLContext.h"
#include "platform/gl/SharedContextWorker.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/input/Touch.h"

#include <QPainter>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

namespace lumigra {

using platform::AffineTransform;
using platform::Point;

namespace {

std::pair<int, int>& screenPixels() {
    static std::pair<int, int> size{0, 0};
    return size;
}

EngineWord runBlock(void* argument) {
    (*static_cast<const std::function<void()>*>(argument))();
    return 0;
}


}  // namespace

// The view as the engine's frame requests see it: they may come from any thread (a tool
// or document load under the engine lock) and reach the view on the main run loop.
struct CanvasView::FrameRequests : std::enable_shared_from_this<FrameRequests> {
    std::weak_ptr<CanvasView> view;
    std::atomic<bool> posted{false};

    static void requested(void* data) { static_cast<FrameRequests*>(data)->request(); }

    void request() {
        if (platform::isMainThread()) {
            if (auto shown = view.lock()) shown->requestFrame();
            return;
        }
        if (posted.exchange(true)) return;
        platform::RunLoop::main().perform([self = shared_from_this()] {
            self->posted = false;
            if (auto shown = self->view.lock()) shown->requestFrame();
        });
    }
};

CanvasView::CanvasView() {
    setBackgroundColor(platform::ViewColor{0.9, 0.9, 0.9, 1});
    multipleTouchEnabled = true;
    setDrawsContent(true);
}

void CanvasView::didCreate() {
    platform::View::didCreate();
    frameRequests_ = std::make_shared<FrameRequests>();
    frameRequests_->view = std::static_pointer_cast<CanvasView>(shared_from_this());
    addScrollGestureRecognizer();
    addHoverGestureRecognizer();
}

CanvasView::~CanvasView() {
    *alive_ = false;
    if (canvas_) {
        // A view going away mid-render still frees its canvas; nobody is told.
        EngineCanvas* canvas = canvas_;
        canvas_ = nullptr;
        canvasDestroy(canvas);
    }
}

void CanvasView::setScreenPixelSize(int width, int height) { screenPixels() = {width, height}; }

std::pair<int, int> CanvasView::screenPixelSize() { return screenPixels(); }

int CanvasView::drawableWidth() const { return std::max(1, int(bounds().width() * contentScale_)); }
int CanvasView::drawableHeight() const { return std::max(1, int(bounds().height() * contentScale_)); }

// ---- synchronize

void CanvasView::classSynchronizeBlock(const std::function<void()>& block) {
    if (!block) return;
    if (canvasCount() == 0) {
        block();
        return;
    }
    canvasRunLocked(&runBlock, const_cast<std::function<void()>*>(&block));
}

bool CanvasView::isIdle(int32_t state) { return state >= 0 && state < 32 && ((0x4Fu >> state) & 1u); }

void CanvasView::synchronizeBlock(const std::function<void()>& block) {
    if (!block) return;
    if (canvas_) {
        canvasSynchronize(canvas_, &runBlock, const_cast<std::function<void()>*>(&block));
        // Whatever the block changed, the next frame checks.
        requestFrame();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    classSynchronizeBlock([&] {
        if (alive.expired()) return;
        bindDrawable();
        block();
        afterSynchronize();
    });
}

platform::SharedContextWorker* CanvasView::readBackWorker() {
    if (readBackWorker_ || readBackWorkerFailed_ || !gl_) return readBackWorker_.get();
    try {
        readBackWorker_ = std::make_unique<platform::SharedContextWorker>(*gl_);
    } catch (const std::exception& failure) {
        // Read-backs then run on the drawing thread, as they always could.
        readBackWorkerFailed_ = true;
        platform::logWarning(std::string("No shared GL context for read-backs: ") + failure.what());
    }
    return readBackWorker_.get();
}

void CanvasView::bindDrawable() {
    // Always under the engine lock: the outermost binding takes the context for this
    // thread and the matching release gives it back, so no thread keeps it between two
    // synchronized bodies and any thread (a tool load) can take it next.
    if (!gl_) ensureDrawableSize();
    if (bindDepth_++ == 0 && !gl_->isCurrent()) gl_->makeCurrent();
    gl_->bindFramebuffer();
}

void CanvasView::afterSynchronize() {
    if (bindDepth_ > 0 && --bindDepth_ > 0) return;
    if (gl_ && gl_->isCurrent()) gl_->releaseCurrent();
}

void CanvasView::ensureDrawableSize() {
    if (!gl_) {
        gl_ = std::make_unique<platform::HeadlessGLContext>(
            platform::HeadlessGLContext::Options{.width = drawableWidth(), .height = drawableHeight()});
        // Created current on this thread; give it back so any thread may take it.
        gl_->releaseCurrent();
        return;
    }
    if (gl_->width() != drawableWidth() || gl_->height() != drawableHeight()) {
        bool wasCurrent = gl_->isCurrent();
        if (!wasCurrent) gl_->makeCurrent();
        gl_->resize(drawableWidth(), drawableHeight());
        if (!wasCurrent) gl_->releaseCurrent();
        // The new storage holds no frame yet.
        if (canvas_) canvasInvalidateDrawable(canvas_);
    }
}

// ---- life cycle

void CanvasView::initialize() {
    if (canvas_) return;
    std::weak_ptr<bool> alive = alive_;
    synchronizeBlock([&] {
        if (alive.expired()) return;
        EngineCallbacks table = callbacks();
        needsUpdateCallbacks_ = false;
        beginTransform();
        auto [screenW, screenH] = screenPixelSize();
        if (!usesScreenSize() || screenW <= 0 || screenH <= 0) screenW = windowWidth_, screenH = windowHeight_;
        canvas_ = canvasCreate(windowWidth_, windowHeight_, screenW, screenH, 60, editingPattern_ ? 1 : 0, this, &table,
                               float(contentScale_));
        if (!canvas_) return;
        initializationPending_ = true;
        // The drawable is a framebuffer object: it keeps the last frame's pixels.
        canvasSetDrawableKeepsContents(canvas_, true);
        if (frameRequests_) canvasSetFrameRequestHandler(canvas_, &FrameRequests::requested, frameRequests_.get());
        // The engine's clock (long press, undo-gesture delays, drying) runs on the view
        // layer's time line, the one touch timestamps come from: in the app both are real
        // time; in tests both are the virtual clock, so a slow machine cannot turn a held
        // frame into a long press.
        canvasSetTimeSource(canvas_, [] { return int64_t(std::llround(platform::FrameClock::shared().now() * 1e6)); });
        canvasSetFloatParameter(canvas_, "FingerTolerance", 0);
        canvasSetFloatParameter(canvas_, "AngleThreshold", 0);
        // An opaque system blue in the engine's alpha-first form.
        canvasSetStringParameter(canvas_, "PatternRectangleColor", "#ff007aff");
        // A soft dark shade around the paper: its edge shows on any paper.
        canvasSetStringParameter(canvas_, "PaperEdgeColor", "#59000000");
        updateBackgroundColor();
        touches_.clear();
        parameters_.clear();
    });
}

void CanvasView::destroy() {
    // Touches kept for this canvas are nothing to the next one.
    heldTouches_.clear();
    holdingTouches_ = false;
    if (displaying_) {
        synchronizeBlock([&] {
            // Input read in the same turn of the event loop as the close (on a busy
            // machine, a stroke lifted just before Ctrl+W) is drawn first: the layers are
            // read next, and what is still queued goes with the canvas. A replayed task
            // may queue one more for the frame after (a tap's deferred end).
            for (int frame = 0; frame < 3 && canvas_ && canvasHasQueuedInput(canvas_); ++frame)
                canvasDrawFrame(canvas_);
            if (handlers_.lifecycle && canvas_) handlers_.lifecycle->canvasWasDestroyed(canvas_);
        });
        classSynchronizeBlock([&] {
            if (!canvas_) return;
            float centre[2], size[2], rotation;
            canvasGetTransform(canvas_, centre, size, &rotation);
            center_ = {centre[0], centre[1]};
            size_ = {size[0], size[1]};
            rotation_ = rotation;
            // Under the lock: a tool load waiting for it finds no canvas afterwards.
            EngineCanvas* canvas = canvas_;
            canvas_ = nullptr;
            canvasDestroy(canvas);
        });
        touches_.clear();
        displaying_ = false;
        return;
    }
    classSynchronizeBlock([&] {
        if (!canvas_) return;
        EngineCanvas* canvas = canvas_;
        canvas_ = nullptr;
        canvasDestroy(canvas);
    });
}

void CanvasView::display() {
    if (!needsFrame()) return;
    std::weak_ptr<bool> alive = alive_;
    insideDisplay_ = true;
    classSynchronizeBlock([&] {
        if (alive.expired()) return;
        drawRect();
        displaying_ = true;
    });
    insideDisplay_ = false;
}

bool CanvasView::needsFrame() {
    if (!canvas_) return false;
    if (!gl_ || gl_->width() != drawableWidth() || gl_->height() != drawableHeight() || frame_.isNull()) return true;
    if (needsUpdateCallbacks_ || drawableWidth() != windowWidth_ || drawableHeight() != windowHeight_) return true;
    if (canvasGetWidth(canvas_) == 0) return true;
    return canvasNeedsFrame(canvas_);
}

void CanvasView::requestFrame() {
    if (!platform::isMainThread()) {
        if (frameRequests_) frameRequests_->request();
        return;
    }
    // The frame being drawn asks itself afterwards (needsFrame).
    if (insideDisplay_) return;
    if (frameRequestBlock) frameRequestBlock();
}

void CanvasView::drawRect() {
    if (!canvas_) return;
    ensureDrawableSize();
    if (needsUpdateCallbacks_) updateCallbacks();
    const int width = drawableWidth(), height = drawableHeight();
    if (canvasGetWidth(canvas_) != 0 && (width != windowWidth_ || height != windowHeight_)) {
        if (showsDefaultFit()) {
            // A paper nobody has moved follows the window: the view may have been sized
            // after the canvas was made (a screen still being laid out), and a window
            // that grows or shrinks should still show the whole drawing.
            windowWidth_ = width;
            windowHeight_ = height;
            setDefaultWindowSize();
        } else {
            // Our windows have no device orientation: a size change keeps the user's zoom
            // and moves the paper by half the change.
            beginTransform();
            setDefaultWindowSize();
            endTransform();
        }
    }
    if (canvasGetWidth(canvas_) == 0) {
        synchronizeBlock([&] {
            if (canvasGetWidth(canvas_) != 0) return;
            if (handlers_.lifecycle && initializationPending_) {
                initializationPending_ = false;
                handlers_.lifecycle->canvasWasInitialized(canvas_);
            } else {
                canvasResize(canvas_, width, height);
                canvasCreateLayer(canvas_, 0);
            }
        });
        if (!canvas_) return;
        if (transform_) {
            endTransform();
        } else {
            // The first fit is to the view as it is now, not as it was when the canvas
            // was made.
            windowWidth_ = width;
            windowHeight_ = height;
            setDefaultWindowSize();
        }
    }
    synchronizeBlock([&] {
        canvasDrawFrame(canvas_);
        readBackFrame();
    });
    // A frame that drew nothing (an input that changed nothing on screen) leaves the
    // window as it was.
    const EngineFrameMemory& memory = canvas_->frameMemory;
    if (memory.drewWhole || !memory.drawn.empty()) setNeedsDisplay();
}

void CanvasView::readBackFrame() {
    const int w = gl_->width(), h = gl_->height();
    const EngineFrameMemory& memory = canvas_->frameMemory;
    const uint64_t previous = std::exchange(framesReadBack_, memory.frames);
    // A frame that redrew part of the window changed only that part of the last image.
    if (!memory.drewWhole && memory.frames == previous + 1 && frame_.width() == w && frame_.height() == h &&
        canvas_->windowWidth == w && canvas_->windowHeight == h) {
        const EnginePixelBox box = pixelBoxIntersection(memory.drawn, {0, 0, w, h});
        if (box.empty()) return;
        const int boxWidth = box.x1 - box.x0, boxHeight = box.y1 - box.y0;
        std::vector<uint8_t> pixels = gl_->readPixels(box.x0, h - box.y1, boxWidth, boxHeight);
        const size_t row = size_t(boxWidth) * 4;
        for (int y = 0; y < boxHeight; ++y)
            std::memcpy(frame_.scanLine(box.y0 + y) + size_t(box.x0) * 4, pixels.data() + size_t(boxHeight - 1 - y) * row,
                        row);
        return;
    }
    std::vector<uint8_t> pixels = gl_->readPixels();
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), pixels.data() + size_t(h - 1 - y) * row, row);
    frame_ = std::move(image);
}

void CanvasView::draw(QPainter& painter, const platform::Rect& rect) {
    View::draw(painter, rect);
    if (frame_.isNull()) return;
    painter.drawImage(QRectF(0, 0, bounds().width(), bounds().height()), frame_);
}

// ---- transforms

AffineTransform CanvasView::affineFromEngine(float cx, float cy, float w, float h, float r, double paperW,
                                             double paperH, double scale) {
    double sx = paperW > 0 ? w / paperW : 0, sy = paperH > 0 ? h / paperH : 0;
    return AffineTransform::translation(cx / scale, cy / scale).rotatedBy(r).scaledBy(sx, sy);
}

void CanvasView::engineFromAffine(const AffineTransform& t, double paperW, double paperH, double scale, float* cx,
                                  float* cy, float* w, float* h, float* r) {
    *cx = float(t.tx * scale);
    *cy = float(t.ty * scale);
    *w = float(std::hypot(t.a, t.b) * paperW);
    *h = float(std::hypot(t.c, t.d) * paperH);
    *r = float(std::atan2(t.b, t.a));
}

AffineTransform CanvasView::canvasTransform() {
    if (!canvas_) return AffineTransform::identity();
    AffineTransform result;
    classSynchronizeBlock([&] {
        float centre[2], size[2], rotation;
        canvasGetTransform(canvas_, centre, size, &rotation);
        result = affineFromEngine(centre[0], centre[1], size[0], size[1], rotation, canvasGetWidth(canvas_),
                                  canvasGetHeight(canvas_), contentScale_);
    });
    return result;
}

void CanvasView::setCanvasTransform(const AffineTransform& transform) {
    if (!canvas_) return;
    classSynchronizeBlock([&] {
        float cx, cy, w, h, r;
        engineFromAffine(transform, canvasGetWidth(canvas_), canvasGetHeight(canvas_), contentScale_, &cx, &cy, &w, &h,
                         &r);
        canvasSetTransform(canvas_, cx, cy, w, h, r);
    });
}

void CanvasView::beginTransform() {
    transform_ = windowWidth_ != -1;
    dx_ = drawableWidth() - windowWidth_;
    dy_ = drawableHeight() - windowHeight_;
    windowWidth_ += dx_;
    windowHeight_ += dy_;
    if (canvas_) {
        float centre[2], size[2], rotation;
        canvasGetTransform(canvas_, centre, size, &rotation);
        center_ = {centre[0], centre[1]};
        size_ = {size[0], size[1]};
        rotation_ = rotation;
    }
}

void CanvasView::endTransform() {
    if (!transform_) return;
    transform_ = false;
    center_.x += dx_ * 0.5f;
    center_.y += dy_ * 0.5f;
    if (canvas_) canvasSetTransform(canvas_, center_.x, center_.y, size_.width, size_.height, rotation_);
}

void CanvasView::setDefaultWindowSizeAnimated(bool animated) {
    if (!canvas_) return;
    auto [screenW, screenH] = screenPixelSize();
    if (!usesScreenSize() || screenW <= 0 || screenH <= 0) screenW = windowWidth_, screenH = windowHeight_;
    AffineTransform previous = defaultCanvasTransform_;
    canvasSetWindowSize(canvas_, windowWidth_, windowHeight_, screenW, screenH, float(contentScale_), animated);
    defaultCanvasTransform_ = canvasTransform();
    if (!animated && handlers_.transform) handlers_.transform->canvasTransformDidChange(previous, defaultCanvasTransform_);
}

bool CanvasView::showsDefaultFit() {
    if (!canvas_ || defaultCanvasTransform_ == AffineTransform{0, 0, 0, 0, 0, 0}) return false;
    const AffineTransform now = canvasTransform(), fit = defaultCanvasTransform_;
    // The engine keeps the transform in floats: a fit read back is near, not equal.
    const double scale = std::max({std::abs(fit.a), std::abs(fit.b), std::abs(fit.c), std::abs(fit.d), 1e-9});
    const auto near = [](double x, double y, double tolerance) { return std::abs(x - y) <= tolerance; };
    return near(now.a, fit.a, scale * 1e-3) && near(now.b, fit.b, scale * 1e-3) && near(now.c, fit.c, scale * 1e-3) &&
           near(now.d, fit.d, scale * 1e-3) && near(now.tx, fit.tx, 0.5) && near(now.ty, fit.ty, 0.5);
}

void CanvasView::sizeToFill() { scaleToWindow(true); }
void CanvasView::sizeToFit() { scaleToWindow(false); }

void CanvasView::scaleToWindow(bool cover) {
    if (!canvas_) return;
    AffineTransform fill;
    classSynchronizeBlock([&] {
        const AffineTransform& t = defaultCanvasTransform_;
        double dw = std::hypot(t.a, t.b) * canvasGetWidth(canvas_);
        double dh = std::hypot(t.c, t.d) * canvasGetHeight(canvas_);
        if (dw <= 0 || dh <= 0) {
            fill = canvasTransform();
            return;
        }
        double rx, ry;
        if (std::abs(std::atan2(t.b, t.a)) < 0.00001) rx = windowWidth_ / dw, ry = windowHeight_ / dh;
        else rx = windowWidth_ / dh, ry = windowHeight_ / dw;
        // Filling covers the window with paper; fitting shows all of it.
        double f = cover ? std::max(rx, ry) : std::min(rx, ry);
        fill = t.scaledBy(f, f);
    });
    setCanvasTransform(fill);
}

void CanvasView::zoomIn(double factor) {
    if (!canvas_) return;
    AffineTransform zoomed;
    classSynchronizeBlock([&] {
        AffineTransform t = canvasTransform();
        double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
        double lo = canvasGetFloatParameter(canvas_, "MinInteractiveScale");
        double hi = canvasGetFloatParameter(canvas_, "MaxScale");
        double f = factor;
        if (f * sx < lo || f * sy < lo) f = lo / std::min(sx, sy);
        else if (f * sx > hi || f * sy > hi) f = hi / std::max(sx, sy);
        zoomed = t.scaledBy(f, f);
    });
    setCanvasTransform(zoomed);
}

void CanvasView::setBackgroundColor(std::optional<platform::ViewColor> color) {
    View::setBackgroundColor(color);
    updateBackgroundColor();
}

void CanvasView::updateBackgroundColor() {
    if (!canvas_) return;
    platform::ViewColor c = hasBackgroundColor() ? backgroundColor() : platform::ViewColor{};
    classSynchronizeBlock([&] {
        canvasSetStringParameter(canvas_, "BackgroundTexturePath", backgroundTexturePath().c_str());
        canvasSetBackgroundColor(canvas_, float(c.r), float(c.g), float(c.b), float(c.a));
    });
}

std::optional<QImage> CanvasView::snapshotOfSize(int width, int height) {
    if (!canvas_ || width <= 0 || height <= 0) return std::nullopt;
    std::optional<QImage> image;
    synchronizeBlock([&] {
        EngineLayer* layer = canvasCreateFlattenedLayer(canvas_, width, height, true, 0);
        if (!layer) return;
        const uint8_t* pixels = layerLockPixels(layer, true);
        if (pixels) {
            const int w = int(layerGetPixelWidth(layer)), h = int(layerGetPixelHeight(layer));
            const size_t stride = layerGetBytesPerRow(layer);
            QImage out(w, h, QImage::Format_RGBA8888_Premultiplied);
            for (int y = 0; y < h; ++y) std::memcpy(out.scanLine(y), pixels + size_t(h - 1 - y) * stride, size_t(w) * 4);
            image = std::move(out);
            layerUnlockPixels(layer);
        }
        layerFree(layer);
    });
    return image;
}

bool CanvasView::isReady() { return canvas_ && canvasIsReady(canvas_); }

bool CanvasView::isIdle() {
    if (!canvas_) return true;
    return isIdle(canvasGetState(canvas_));
}

bool CanvasView::isWet() { return canvas_ && canvasIsWet(canvas_); }

}  // namespace lumigra
