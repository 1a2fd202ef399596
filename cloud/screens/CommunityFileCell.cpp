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
    if (file == file_ && !imageView_->image().isNull() && !file.empty()) return;
    file_ = file;
    if (file.empty()) return imageView_->setImage(defaultImage());
    scale = std::max(1.0, scale);
    const Size points = bounds().size.width > 0 ? bounds().size : Size(240, 180);
    const Size pixels(points.width * scale, points.height * scale);
    auto cache = PreviewImageCache::shared();
    if (auto image = cache->cached(file, pixels); !image.isNull()) return imageView_->setImage(ViewImage{image, scale});
    imageView_->setImage(defaultImage());
    std::weak_ptr<CommunityFileCell> weak = self<CommunityFileCell>();
    cache->load(file, pixels, [weak, file, scale](const QImage& image) {
        auto self = weak.lock();
        if (!self || self->file_ != file || image.isNull()) return;
        self->imageView_->setImage(ViewImage{image, scale});
    });
}

void CommunityFileCell::setHighlighted(bool highlighted) {
    CollectionViewCell::setHighlighted(highlighted);
    contentView()->setTransform(highlighted ? AffineTransform::translation(0, 5) : AffineTransform());
}

void CommunityFileCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    file_.clear();
    imageView_->setImage(defaultImage());
}

void CommunityFileCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    imageView_->setFrame(contentView()->bounds());
}

}  // namespace lumigra::cloud
