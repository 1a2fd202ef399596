#include "cloud/screens/CommunityFileCell.h"

#include "cloud/gallery/PreviewImageCache.h"

#include <QPainter>

#include <algorithm>
#include <map>

namespace lumigra::cloud {

using namespace platform;

namespace {
constexpr double kCornerRadius = 6;  // points
}  // namespace

void CommunityFileCell::didCreate() {
    CollectionViewCell::didCreate();
    imageView_ = View::make<ImageView>();
    // The pictures come at the cell's own size with their rounded corners on a white card:
    // clipping each one to its shape on every frame cost more than the rest of a scrolling
    // frame. Unclipped, one still at an older size (the cell just resized) is fitted to the
    // frame rather than spilling out of it.
    imageView_->contentMode = ContentMode::ScaleToFill;
    contentView()->addSubview(imageView_);
    showPlaceholder();
}

ViewImage CommunityFileCell::defaultImage() {
    // A blank landscape card with a faint frame, drawn once.
    static const ViewImage image = [] {
        QImage pixels(240, 180, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(QColor(246, 246, 246));
        QPainter painter(&pixels);
        painter.setPen(QPen(QColor(220, 220, 220), 4));
        painter.drawRect(QRectF(40, 30, 160, 120));
        return ViewImage{pixels, 2};
    }();
    return image;
}

void CommunityFileCell::showPicture(const std::string& file, double scale) {
    scale = std::max(1.0, scale);
    const Size pixels = pixelsFor(scale);
    if (file == file_ && pixels == pixels_ && !file.empty()) return;
    file_ = file;
    scale_ = scale;
    pixels_ = pixels;
    if (file.empty()) return showPlaceholder();
    // The picture exactly as large as the cell shows it: drawing it copies pixels, with
    // no scaling on the main thread while the grid scrolls.
    auto cache = PreviewImageCache::shared();
    constexpr auto fill = PreviewImageCache::Fit::Fill;
    const double corners = kCornerRadius * scale;
    if (auto image = cache->cached(file, pixels, fill, corners); !image.isNull()) return showImage(ViewImage{image, scale});
    showPlaceholder();
    std::weak_ptr<CommunityFileCell> weak = self<CommunityFileCell>();
    cache->load(
        file, pixels,
        [weak, file, pixels, scale](const QImage& image) {
            auto self = weak.lock();
            if (!self || self->file_ != file || self->pixels_ != pixels || image.isNull()) return;
            self->showImage(ViewImage{image, scale});
        },
        fill, corners);
}

void CommunityFileCell::showImage(const ViewImage& image) {
    placeholder_ = false;
    imageView_->setImage(image);
}

void CommunityFileCell::showPlaceholder() {
    const Size pixels = pixelsFor(scale_);
    if (placeholder_ && imageView_->image().pixels.size() == QSize(int(pixels.width), int(pixels.height))) return;
    placeholder_ = true;
    imageView_->setImage(placeholderImage(pixels, scale_));
}

ViewImage CommunityFileCell::placeholderImage(Size pixels, double scale) {
    // Made once per size (the cells of a grid share one), at the cell's own size: a cell
    // first drawn while its picture is on its way copies pixels instead of scaling them.
    static std::map<std::pair<int, int>, QImage> made;  // views live on the main thread
    const int width = std::max(1, int(pixels.width)), height = std::max(1, int(pixels.height));
    QImage& image = made[{width, height}];
    if (image.isNull()) {
        if (made.size() > 16) {
            made.clear();
            return placeholderImage(pixels, scale);
        }
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(246, 246, 246));
        QPainter painter(&image);
        painter.setPen(QPen(QColor(220, 220, 220), 2 * scale));
        painter.drawRect(QRectF(width / 6.0, height / 6.0, width * 2 / 3.0, height * 2 / 3.0));
        painter.end();
        image = PreviewImageCache::roundedCard(image, kCornerRadius * scale);
    }
    return ViewImage{image, scale};
}

Size CommunityFileCell::pixelsFor(double scale) const {
    const Size points = bounds().size.width > 0 ? bounds().size : Size(240, 180);
    return Size(std::round(points.width * scale), std::round(points.height * scale));
}

void CommunityFileCell::setHighlighted(bool highlighted) {
    CollectionViewCell::setHighlighted(highlighted);
    contentView()->setTransform(highlighted ? AffineTransform::translation(0, 5) : AffineTransform());
}

void CommunityFileCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    file_.clear();
    pixels_ = {};
    showPlaceholder();
}

void CommunityFileCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    imageView_->setFrame(contentView()->bounds());
    // A cell asked for its picture before it had its size asks again at the size it has.
    if (!file_.empty() && pixelsFor(scale_) != pixels_) showPicture(std::string(file_), scale_);
    else if (placeholder_) showPlaceholder();
}

}  // namespace lumigra::cloud
