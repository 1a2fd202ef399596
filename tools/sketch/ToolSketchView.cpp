/*
 * Draws a tool's live preview by turning the current tool, settings, colours and size into a
 * request and keeping the image that comes back. Changes go through updateSettings(), which starts
 * a pass or, when one is already out, leaves a single pending mark for passFinished() to act on.
 * The last good image stays on screen until a new one replaces it. Only the snapshot target is
 * locked, because its handler and queue are used from other threads.
 */
#include "tools/sketch/ToolSketchView.h"

#include "platform/foundation/DispatchQueue.h"
#include "tools/patterns/Pattern.h"
#include "tools/settings/PresetPush.h"
#include "tools/settings/Setting.h"
#include "tools/settings/ToolSettings.h"
#include "tools/sketch/ToolSketchMaker.h"
#include "ui/graphics/ColorUtils.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumigra {

using platform::Rect;

ToolSketchView::ToolSketchView() { setDrawsContent(true); }

ToolSketchView::~ToolSketchView() = default;

void ToolSketchView::setSettings(const std::shared_ptr<ToolSettings>& settings) {
    settings_ = settings;
    tool_ = settings ? settings->tool() : nullptr;
    if (tool_) updateSettings();
}

void ToolSketchView::setTool(const std::shared_ptr<Tool>& tool) {
    tool_ = tool;
    if (tool_) updateSettings();
}

// The fallback matters after setTool(nullptr), which clears tool_ but leaves settings_ in place.
std::shared_ptr<Tool> ToolSketchView::settingsTool() const {
    if (tool_) return tool_;
    return settings_ ? settings_->tool() : nullptr;
}

void ToolSketchView::setStrokeColor(const std::optional<platform::Color>& colour) {
    strokeColor_ = colour;
    updateSettings();
}

void ToolSketchView::setNeedsBackground(bool needs) {
    if (needs == needsBackground_) return;
    needsBackground_ = needs;
    updateSettings();
}

const QImage& ToolSketchView::backgroundImage() {
    // Built once, on the first call, and shared by all views. The two darker squares sit on the
    // tile's diagonal, so repeating the tile gives an unbroken check.
    static const QImage image = [] {
        // An 8-pixel check in two near-whites, on a 16-pixel tile.
        QImage tile(16, 16, QImage::Format_RGBA8888_Premultiplied);
        tile.fill(QColor(250, 250, 252));
        QPainter painter(&tile);
        painter.fillRect(0, 0, 8, 8, QColor(232, 232, 238));
        painter.fillRect(8, 8, 8, 8, QColor(232, 232, 238));
        return tile;
    }();
    return image;
}

void ToolSketchView::setSnapshotQueue(std::shared_ptr<platform::DispatchQueue> queue) {
    std::lock_guard lock(snapshotTarget_->mutex);
    snapshotTarget_->queue = std::move(queue);
}

void ToolSketchView::setSnapshotHandler(SnapshotHandler handler) {
    std::lock_guard lock(snapshotTarget_->mutex);
    snapshotTarget_->handler = std::move(handler);
}

ToolSketchView::SnapshotHandler ToolSketchView::snapshotHandler() const {
    std::lock_guard lock(snapshotTarget_->mutex);
    return snapshotTarget_->handler;
}

void ToolSketchView::setToolSettingsHandler(ToolSettingsHandler handler) {
    // Setting a handler starts no pass by itself; the next request picks it up.
    toolSettingsHandler_ = std::move(handler);
}

void ToolSketchView::startRendering() {
    if (rendering_) return;
    // Set before updateSettings(), which starts nothing while this is false.
    rendering_ = true;
    // Only this view's own set redraws it: another tool's change leaves it alone.
    settingsWatch_.follow(std::weak_ptr<ToolSketchView>(self<ToolSketchView>()), &ToolSketchView::updateSettings);
    updateSettings();
}

void ToolSketchView::stopRendering() {
    if (!rendering_) return;
    rendering_ = false;
    // A pass already out still delivers its image, but without this mark it starts no successor.
    pending_ = false;
    settingsWatch_.stop();
}

void ToolSketchView::updateSettings() {
    rendered_ = false;
    if (!rendering_) return;
    if (inFlight_) {
        // The pass under way draws the old values: one more follows it.
        pending_ = true;
        return;
    }
    startPass();
}

void ToolSketchView::layoutSubviews() {
    View::layoutSubviews();
    // A new size is a new stroke across it.
    const platform::Size size = bounds().size;
    if (size.width != drawnSize_.width || size.height != drawnSize_.height) updateSettings();
}

// Never below 1, so the sizes multiplied by it and the snapshot's division by it stay sound even
// if the display scale reads 0.
double ToolSketchView::contentScale() const { return std::max(1.0, traitCollection().displayScale); }

std::optional<ToolSketchRequest> ToolSketchView::makeRequest() {
    auto tool = settingsTool();
    if (!tool) return std::nullopt;
    const platform::Size size = bounds().size;
    const double scale = contentScale();
    ToolSketchRequest request;
    // Rounded down to whole pixels: 100.5 by 40 points at scale 2 gives 201 by 80. A view not yet
    // laid out gives 0 and no request.
    request.width = int(std::floor(size.width * scale));
    request.height = int(std::floor(size.height * scale));
    if (request.width <= 0 || request.height <= 0) return std::nullopt;
    request.scale = scale;
    const platform::EdgeInsets margins = layoutMargins();
    request.marginTop = margins.top;
    request.marginLeft = margins.left;
    request.marginBottom = margins.bottom;
    request.marginRight = margins.right;
    if (settings_)
        for (const auto& setting : settings_->settings()) request.settings[setting->identifier()] = setting->value();
    // The mode is read from the values just gathered; without a stored one the request keeps its
    // default of 0.
    if (auto it = request.settings.find("compositingMode"); it != request.settings.end())
        request.compositingMode = int(it->second);
    if (tool->type() == "pattern") {
        auto pattern = std::dynamic_pointer_cast<Pattern>(tool);
        if (!pattern) return std::nullopt;
        // The sketch draws off the main thread from a copy that carries the stored options.
        auto copy = pattern->detachedCopy();
        // The stored values go onto the copy, so the shared tool keeps its own.
        if (settings_) PresetPush::setPatternValues(*copy, *settings_);
        // A snapshot shows the grains plainly (a coloured texture keeps its colours).
        if (snapshotHandler())
            copy->setGrainMode(copy->grainMode() == PatternGrain::kColoredMode ? PatternGrain::kColoredMode : 0);
        request.pattern = copy;
        request.patternFromSettings = settings_ != nullptr;
    } else if (auto basic = std::dynamic_pointer_cast<BasicTool>(tool); basic && tool->type() == "tool") {
        request.presetPath = basic->path();
    } else {
        return std::nullopt;  // texts and shapes draw nothing of their own here
    }
    platform::Color colour = strokeColor_.value_or(platform::Color::black());
    // A colour without RGB components is reduced to its average first, since the request carries
    // only three channels. Its alpha is not passed on.
    if (!colour.hasRGB()) colour = ColorUtils::averageColor(colour);
    double r = 0, g = 0, b = 0;
    colour.getRGBA(&r, &g, &b, nullptr);
    request.red = float(r);
    request.green = float(g);
    request.blue = float(b);
    request.composed = true;
    const platform::ViewColor ground = backgroundColor();
    request.background = {float(ground.r), float(ground.g), float(ground.b), float(ground.a)};
    if (needsBackground_) {
        const QImage& tile = backgroundImage();
        // A new QImage holds undefined pixels; the opaque tiled fill covers them all. The check is
        // measured in pixels, so its squares stay 8 pixels wide at any scale.
        QImage picture(request.width, request.height, QImage::Format_RGBA8888_Premultiplied);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QBrush(tile));
        painter.end();
        request.backgroundImage = picture;
    }
    request.adjustTool = toolSettingsHandler_;
    if (!seeded_) {
        seed_ = unsigned(std::rand());
        seeded_ = true;
    }
    request.seed = seed_;
    return request;
}

void ToolSketchView::startPass() {
    auto request = makeRequest();
    // Leaving before inFlight_ is set keeps later changes from waiting for a completion that would
    // never come.
    if (!request) return;
    inFlight_ = true;
    // Recorded when the pass starts, so layouts at the same size ask for no further pass.
    drawnSize_ = bounds().size;
    const double scale = request->scale;
    std::weak_ptr<ToolSketchView> weak = self<ToolSketchView>();
    // The scale travels with the pass, so the image is read at the scale it was made with even if
    // the display's changes meanwhile. The weak reference lets the view go away during a pass.
    ToolSketchMaker::shared().sketch(*request, [weak, scale](const QImage& image) {
        if (auto view = weak.lock()) view->passFinished(image, scale);
    });
}

void ToolSketchView::passFinished(const QImage& image, double scale) {
    inFlight_ = false;
    // A pass that drew nothing (no context, a preset that did not load) keeps the last one.
    if (!image.isNull()) {
        sketch_ = image;
        sketch_.setDevicePixelRatio(scale);
        ++passes_;
        setNeedsDisplay();
        // With another pass waiting this image is already out of date, so the handler is spared
        // it.
        if (!pending_) deliverSnapshot(image, scale);
    }
    if (pending_ && rendering_) {
        // Cleared before the restart, so changes during the new pass can set it again. rendered_
        // stays false until a pass ends with nothing waiting.
        pending_ = false;
        startPass();
        return;
    }
    pending_ = false;
    rendered_ = true;
}

void ToolSketchView::deliverSnapshot(const QImage& image, double scale) {
    std::shared_ptr<platform::DispatchQueue> queue;
    {
        std::lock_guard lock(snapshotTarget_->mutex);
        if (!snapshotTarget_->handler) return;
        queue = snapshotTarget_->queue;
    }
    // The middle square of the view, at most 256 points a side.
    const double sidePoints = std::min({image.width() / scale, image.height() / scale, kMaximumSnapshotSide});
    // A 600 by 200 pixel image at scale 2 measures 300 by 100 points, so the side is 100 points or
    // 200 pixels, cut from x 200, y 0. At 1200 by 800 pixels the 256 point limit applies: 512
    // pixels, cut from 344, 144.
    const int side = int(std::floor(sidePoints * scale));
    if (side <= 0) return;
    const QImage square = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    if (!queue) queue = platform::DispatchQueue::main();
    // The block refers to the target, not the view, so the snapshot queue never holds the view or
    // ends up destroying it.
    std::weak_ptr<SnapshotTarget> weak = snapshotTarget_;
    queue->async([weak, square, scale] {
        // Read when it runs: a view gone or a handler cleared meanwhile takes nothing.
        auto target = weak.lock();
        if (!target) return;
        SnapshotHandler handler;
        {
            std::lock_guard lock(target->mutex);
            // Copied out so the call runs without the lock; a handler that sets or clears itself
            // would otherwise deadlock on the mutex.
            handler = target->handler;
        }
        if (handler) handler(platform::Image(square, scale));
    });
}

void ToolSketchView::draw(QPainter& painter, const Rect&) {
    if (sketch_.isNull()) return;
    const Rect b = bounds();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to the current bounds, so after a resize the old sketch fills the view until the
    // next pass arrives.
    painter.drawImage(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), sketch_);
    painter.restore();
}

}  // namespace lumigra
