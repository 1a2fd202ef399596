#include "cloud/screens/CommunityFileCell.h"

#include "cloud/gallery/PreviewImageCache.h"

#include <QPainter>

#include <algorithm>

namespace lumigra::cloud {

using namespace platform;

void CommunityFileCell::didCreate() {
    CollectionViewCell::didCreate();
    imageView_ = View::make<ImageView>();
    imageView_->contentMode = ContentMode::ScaleAspectFill;
    imageView_->setClipsToBounds(true);
    imageView_->setBackgroundColor(ViewColor::white());
    imageView_->layer()->setCornerRadius(6);
    contentView()->addSubview(imageView_);
    imageView_->setImage(defaultImage());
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
    if (file.empty()) return imageView_->setImage(defaultImage());
    // The picture exactly as large as the cell shows it: drawing it copies pixels, with
    // no scaling on the main thread while the grid scrolls.
    auto cache = PreviewImageCache::shared();
    constexpr auto fill = PreviewImageCache::Fit::Fill;
    if (auto image = cache->cached(file, pixels, fill); !image.isNull()) return imageView_->setImage(ViewImage{image, scale});
    imageView_->setImage(defaultImage());
    std::weak_ptr<CommunityFileCell> weak = self<CommunityFileCell>();
    cache->load(
        file, pixels,
        [weak, file, pixels, scale](const QImage& image) {
            auto self = weak.lock();
            if (!self || self->file_ != file || self->pixels_ != pixels || image.isNull()) return;
            self->imageView_->setImage(ViewImage{image, scale});
        },
        fill);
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
    imageView_->setImage(defaultImage());
}

void CommunityFileCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    imageView_->setFrame(contentView()->bounds());
    // A cell asked for its picture before it had its size asks again at the size it has.
    if (!file_.empty() && pixelsFor(scale_) != pixels_) showPicture(std::string(file_), scale_);
}

}  // namespace lumigra::cloud
