/*
 * Keeps a small snapshot of a tool's look (diameter, opacity, picture or colour) and paints it as
 * a disc on a light plate. updateSettings takes the snapshot from the engine preset and the
 * pattern, and draw uses nothing but that snapshot, so painting needs no engine lock. Between
 * startRendering and stopRendering a watch calls updateSettings again on changes; outside that
 * span the snapshot is renewed when setSettings or updateSettings is called.
 */
#include "tools/screen/ToolSampleView.h"

#include "canvas/view/CanvasView.h"
#include "engine/presets/PresetSettings.h"
#include "engine/presets/PresetStroke.h"
#include "platform/graphics/NamedColors.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternPreviewManager.h"
#include "tools/settings/ToolSettings.h"

#include <QPainter>
#include <QPainterPath>

namespace lumigra {

using platform::Rect;

ToolSampleView::ToolSampleView() { setDrawsContent(true); }

ToolSampleView::~ToolSampleView() = default;

void ToolSampleView::setSettings(const std::shared_ptr<ToolSettings>& settings) {
    settings_ = settings;
    updateSettings();
}

// Without settings or a preset it returns before touching a member, so the last sample stays
// whole.
void ToolSampleView::updateSettings() {
    EnginePreset* preset = settings_ ? settings_->engineTool() : nullptr;
    if (!preset) return;
    auto pattern = settings_->pattern();
    auto patternCase = pattern ? pattern->patternCase() : nullptr;
    // A pattern painted with the brush is sampled like any drawing tool.
    const bool fill = pattern && !(patternCase && patternCase->patternMode() == "brush");
    float alpha = float(alpha_), size = float(size_);
    // The preset is read into locals inside the block and the members are set after it, which
    // keeps the locked part short.
    CanvasView::classSynchronizeBlock([&] {
        if (fill) {
            alpha = presetGetFillOpacityPercent(preset) / 100.0f;
            size = float(kFillSampleSize);
        } else {
            alpha = presetGetOpacityPercent(preset) / 100.0f;
            size = presetGetBrushDisplayWidth(preset, false);
        }
    });
    fill_ = fill;
    alpha_ = alpha;
    size_ = size;
    // Cleared first, so that a tool without a pattern does not keep the previous tool's picture.
    // The cached preview is preferred, then the pattern's source image; with neither, draw falls
    // back to the colour. A pattern painted with the brush gets its picture here too, since fill
    // decides just the size and opacity.
    picture_.reset();
    colour_ = platform::namedColor("sample.content").value_or(platform::Color::grey(0.2));
    if (pattern) {
        if (auto cached = PatternPreviewManager::sharedManager().preview(pattern)) picture_ = *cached;
        else if (auto source = pattern->sourceImage(); source && !source->isNull()) picture_ = *source;
    }
    // The intrinsic size is the diameter, so layout has to ask for it again.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ToolSampleView::startRendering() {
    if (rendering_) return;
    rendering_ = true;
    // Only this view's own set redraws it: another tool's change leaves it alone.
    settingsWatch_.follow(std::weak_ptr<ToolSampleView>(self<ToolSampleView>()), &ToolSampleView::updateSettings);
    // Catches up with changes made while nothing was being watched.
    updateSettings();
}

void ToolSampleView::stopRendering() {
    if (!rendering_) return;
    rendering_ = false;
    settingsWatch_.stop();
}

void ToolSampleView::draw(QPainter& painter, const Rect&) {
    const Rect b = bounds();
    // A light plate, as paper under the sample: the panels around it are dark.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(242, 242, 247));
    painter.drawRoundedRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), 12, 12);
    painter.restore();
    if (size_ <= 0) return;
    // A brush wider than the view is cut down to the shorter side: 300 points in a 120 by 80 view
    // gives a disc of 80.
    const double diameter = std::min({size_, b.size.width, b.size.height});
    const QRectF disc(b.origin.x + (b.size.width - diameter) / 2, b.origin.y + (b.size.height - diameter) / 2, diameter,
                      diameter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The view's own alpha would fade the plate too: the disc takes the tool's opacity.
    painter.setOpacity(alpha_);
    QPainterPath clip;
    clip.addEllipse(disc);
    painter.setClipPath(clip);
    if (picture_ && !picture_->isNull()) {
        // White shows through wherever the picture is transparent, instead of the plate's grey.
        painter.fillRect(disc, Qt::white);
        painter.drawImage(disc, picture_->bitmap());
    } else {
        painter.fillRect(disc, colour_.toQColor());
    }
    painter.restore();
}

}  // namespace lumigra
