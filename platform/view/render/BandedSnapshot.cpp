/*
 * Spreads the drawing of a view into one image over repeated calls, with next_ carrying the
 * progress between them. The first call lays out and allocates, and each later call renders the
 * view clipped to one band.
 */
#include "platform/view/render/BandedSnapshot.h"

#include "platform/view/core/View.h"
#include "platform/view/render/ViewRenderer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lumigra::platform {

BandedSnapshot::BandedSnapshot(std::shared_ptr<View> view, double scale, int bands)
    : view_(std::move(view)), scale_(std::max(0.01, scale)), bands_(std::max(1, bands)) {}

bool BandedSnapshot::step() {
    // Resized since it was laid out (the screen around it settling): all again.
    if (next_ >= 0 && !(view_->bounds().size == laidOutSize_)) next_ = -1;
    if (isComplete()) return false;
    if (next_ < 0) {
        view_->layoutIfNeeded();
        const Rect bounds = view_->bounds();
        laidOutSize_ = bounds.size;
        image_ = QImage(int(std::ceil(bounds.width() * scale_)), int(std::ceil(bounds.height() * scale_)),
                        QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(scale_);
        image_.fill(Qt::transparent);
        // A null image, as for a view without size, counts as complete at once, so finish() ends
        // and returns it.
        next_ = image_.isNull() ? bands_ : 0;
        return !isComplete();
    }
    // Whole device rows, the last band taking what is left.
    const int rows = (image_.height() + bands_ - 1) / bands_;
    // Rows are rounded up: 10 rows in 8 bands gives 2 each, so bands 5 to 7 are empty and draw
    // nothing.
    const int top = next_ * rows, bottom = std::min(image_.height(), top + rows);
    if (top < bottom) {
        QPainter painter(&image_);
        // The painter works in points because of the image's pixel ratio, so device rows are
        // divided by the scale.
        painter.setClipRect(QRectF(0, top / scale_, image_.width() / scale_, (bottom - top) / scale_));
        ViewRenderer::render(*view_, painter);
    }
    ++next_;
    return !isComplete();
}

const QImage& BandedSnapshot::finish() {
    while (step()) {
    }
    return image_;
}

}  // namespace lumigra::platform
