#include "platform/view/controls/ImageView.h"

#include "platform/view/animation/FrameClock.h"

#include <QPainter>
#include <algorithm>

namespace lumigra::platform {

Rect rectForContentMode(ContentMode mode, const Rect& b, Size c) {
    double w = c.width, h = c.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (w <= 0 || h <= 0) return b;
        double k = mode == ContentMode::ScaleAspectFit ? std::min(b.size.width / w, b.size.height / h)
                                                       : std::max(b.size.width / w, b.size.height / h);
        w *= k;
        h *= k;
        return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    }
    default: break;
    }
    double x = b.midX() - w / 2, y = b.midY() - h / 2;
    switch (mode) {
    case ContentMode::Top: y = b.minY(); break;
    case ContentMode::Bottom: y = b.maxY() - h; break;
    case ContentMode::Left: x = b.minX(); break;
    case ContentMode::Right: x = b.maxX() - w; break;
    case ContentMode::TopLeft: x = b.minX(); y = b.minY(); break;
    case ContentMode::TopRight: x = b.maxX() - w; y = b.minY(); break;
    case ContentMode::BottomLeft: x = b.minX(); y = b.maxY() - h; break;
    case ContentMode::BottomRight: x = b.maxX() - w; y = b.maxY() - h; break;
    default: break;
    }
    return {x, y, w, h};
}

ImageView::ImageView() {
    setDrawsContent(true);
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const ViewImage& image) {
    // The same picture again (a list reloading the rows it shows) keeps what was drawn:
    // drawing it anew would scale it again, frame after frame while the list scrolls.
    if (image == image_) return;
    image_ = image;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

Size ImageView::intrinsicContentSize() const {
    if (image_.isNull()) return {NoIntrinsicMetric, NoIntrinsicMetric};
    return image_.size();
}

void ImageView::draw(QPainter& painter, const Rect& rect) {
    const ViewImage& shown = shownImage();
    if (shown.isNull()) return;
    Rect target = rectForContentMode(contentMode, rect, shown.size());
    const QRectF targetRect(target.origin.x, target.origin.y, target.size.width, target.size.height);
    // A still image shown at another size than its own is scaled once for that size and
    // then copied on every frame: smooth scaling on each frame of a scrolling list of
    // thumbnails costs more than the rest of the frame.
    const QTransform transform = painter.worldTransform();
    if (!link_ && !direct_ && transform.type() <= QTransform::TxScale) {
        const QRectF device = transform.mapRect(targetRect);
        const QSize size(qRound(device.width()), qRound(device.height()));
        if (size.width() > 0 && size.height() > 0 && size != shown.pixels.size()) {
            if (scaledKey_ != shown.pixels.cacheKey() || scaled_.size() != size) {
                scaled_ = shown.pixels.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                // The copy is in device pixels: a pixel ratio kept from the image (a
                // picture of a view has one) would shrink it into a corner.
                scaled_.setDevicePixelRatio(1);
                scaledKey_ = shown.pixels.cacheKey();
            }
            painter.save();
            painter.resetTransform();
            painter.drawImage(QPoint(qRound(device.x()), qRound(device.y())), scaled_);
            painter.restore();
            return;
        }
    }
    painter.drawImage(targetRect, shown.pixels);
}

void ImageView::setDrawsThroughTransform(bool direct) {
    if (direct == direct_) return;
    direct_ = direct;
    setDrawsContent(!direct);
    if (!direct) {
        layer()->drawContents = nullptr;
        return;
    }
    std::weak_ptr<ImageView> weak = std::static_pointer_cast<ImageView>(shared_from_this());
    layer()->drawContents = [weak](QPainter& painter, const Rect& bounds) {
        if (auto self = weak.lock()) self->draw(painter, bounds);
    };
}

ImageView::~ImageView() {
    if (link_) link_->invalidate();
}

const ViewImage& ImageView::shownImage() const {
    return link_ && frame_ < animationImages.size() ? animationImages[frame_] : image_;
}

void ImageView::startAnimating() {
    if (link_ || animationImages.empty()) return;
    animationStart_ = FrameClock::shared().now();
    frame_ = 0;
    std::weak_ptr<ImageView> weak = std::static_pointer_cast<ImageView>(shared_from_this());
    link_ = DisplayLink::create([weak](DisplayLink& link) {
        auto self = weak.lock();
        if (!self) return link.invalidate();
        const size_t count = self->animationImages.size();
        if (count == 0) return;
        const double cycle = self->animationDuration > 0 ? self->animationDuration : double(count) / 30.0;
        const double t = std::fmod(link.timestamp() - self->animationStart_, cycle);
        const size_t frame = std::min(count - 1, size_t(t / cycle * double(count)));
        if (frame != self->frame_) {
            self->frame_ = frame;
            self->setNeedsDisplay();
        }
    });
    link_->start();
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    if (!link_) return;
    link_->invalidate();
    link_.reset();
    setNeedsDisplay();
}

}  // namespace lumigra::platform
