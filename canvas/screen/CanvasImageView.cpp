/*
 * Shows a picture either as given or recoloured over a round disk, depending on a stored
 * preference. setImage is the one path to the base view: it stores the untouched picture first,
 * then passes it through or composes a new one. reapplyImage therefore starts again from the
 * source and does not tint or enlarge an already composed image. Entering a window starts the
 * observation and redraws, and leaving it ends the observation.
 */
#include "canvas/screen/CanvasImageView.h"

#include "app/preferences/Preferences.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/NamedColors.h"
#include "platform/view/core/MainThread.h"
#include "ui/views/ToolkitSupport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumigra {

namespace {

constexpr const char* kButtonBackgroundPreference = "button-background";

// The picture in one colour: each pixel keeps its coverage and takes the tint.
QImage tintedPicture(const QImage& image, const QColor& tint) {
    // SourceIn multiplies the tint by the alpha already there: a pixel at alpha 128 ends as the
    // tint at about half strength, and a clear pixel stays clear. A picture without transparency
    // becomes a solid block of tint.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), tint);
    return out;
}

}  // namespace

std::shared_ptr<CanvasImageView> CanvasImageView::create() { return platform::View::make<CanvasImageView>(); }

platform::ViewColor CanvasImageView::diskColor() {
    auto named = platform::namedColor("canvas.button.background");
    return named ? toViewColor(*named) : platform::ViewColor::rgb(242, 242, 247);
}

bool CanvasImageView::shouldDisplayBackground() {
    auto preference = Preference::preferenceWithIdentifier(kButtonBackgroundPreference);
    return !preference || preference->value().boolValue();
}

void CanvasImageView::setDrawable(const Drawable& drawable) { setImage(toViewImage(DrawableUtils::image(drawable))); }

void CanvasImageView::setImage(const platform::ViewImage& image) {
    // Stored before any early return, so a picture set while the preference is off can still get
    // its disk later. reapplyImage passes this same member, so the assignment must tolerate
    // self-assignment.
    originalImage_ = image;
    if (image.isNull() || !shouldDisplayBackground()) return ImageView::setImage(image);
    // At the picture's own scale, so the disk is as sharp as the picture it carries.
    const double scale = image.scale > 0 ? image.scale : 1;
    // Sizes are in points and the canvas is in pixels: a 24 × 60 picture at scale 2 gets a 50 × 60
    // box, so 100 × 120 pixels. Rounding up keeps a fractional edge from being cut off.
    const platform::Size size = image.size();
    const double width = std::max(size.width, 2 * circleRadius), height = std::max(size.height, 2 * circleRadius);
    QImage canvas(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it has to be cleared first.
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // From here the centre, radius and box are all in points.
        painter.scale(scale, scale);
        const QPointF centre(width / 2, height / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(diskColor().toQColor());
        painter.drawEllipse(centre, circleRadius, circleRadius);
        const QRectF box(centre.x() - size.width / 2, centre.y() - size.height / 2, size.width, size.height);
        // The tint is read at this moment, so a later tint change shows only after reapplyImage.
        painter.drawImage(box, tintedPicture(image.pixels, tintColor().toQColor()));
    }
    // The base class is named on purpose: an unqualified call would return to this override and
    // replace the kept picture with the composed one.
    ImageView::setImage(platform::ViewImage{canvas, scale});
}

void CanvasImageView::reapplyImage() { setImage(originalImage_); }

void CanvasImageView::willMoveToWindow(const std::shared_ptr<platform::Window>& newWindow) {
    ImageView::willMoveToWindow(newWindow);
    stopObserving();
    if (!newWindow) return;
    startObserving();
    // The preference may have changed while the view was out of any window.
    reapplyImage();
}

void CanvasImageView::startObserving() {
    auto preference = Preference::preferenceWithIdentifier(kButtonBackgroundPreference);
    // Without a defined preference there is nothing to follow, and the active check prevents a
    // second registration.
    if (!preference || observation_.isActive()) return;
    std::weak_ptr<CanvasImageView> weak = self<CanvasImageView>();
    observation_ = preference->observeValue(platform::ObserveNew, [weak](const platform::Change<platform::Value>&) {
        // The view is looked up when the redraw runs, so one destroyed while the block waited in
        // the queue is skipped.
        auto redraw = [weak] {
            if (auto view = weak.lock()) view->reapplyImage();
        };
        // Views change on the main thread only.
        if (platform::isMainThread()) redraw();
        else platform::DispatchQueue::main()->async(redraw);
    });
}

void CanvasImageView::stopObserving() { observation_.reset(); }

}  // namespace lumigra
