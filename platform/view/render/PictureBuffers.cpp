/*
 * Recycles pixel buffers through one mutex-guarded list, where giveBack adds at the front and
 * trims from the back, take removes by exact size, and keptBytes_ follows each change.
 */
#include "platform/view/render/PictureBuffers.h"

namespace lumigra::platform {

PictureBuffers& PictureBuffers::shared() {
    static PictureBuffers buffers;
    return buffers;
}

QImage PictureBuffers::take(QSize pixels) {
    {
        std::lock_guard lock(mutex_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->size() != pixels) continue;
            QImage image = std::move(*it);
            kept_.erase(it);
            keptBytes_ -= std::size_t(image.sizeInBytes());
            return image;
        }
    }
    return QImage(pixels, QImage::Format_ARGB32_Premultiplied);
}

void PictureBuffers::giveBack(QImage image) {
    // While its pixels are shared, a buffer would be copied on the next owner's first write, so
    // only a sole owner's image is worth keeping.
    if (image.isNull() || !image.isDetached() || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    const auto bytes = std::size_t(image.sizeInBytes());
    // Without this an oversized image would push out the other kept ones and then itself.
    if (bytes > kMaxKeptBytes) return;
    image.setDevicePixelRatio(1);
    std::lock_guard lock(mutex_);
    kept_.push_front(std::move(image));
    keptBytes_ += bytes;
    while (keptBytes_ > kMaxKeptBytes) {
        keptBytes_ -= std::size_t(kept_.back().sizeInBytes());
        kept_.pop_back();
    }
}

std::size_t PictureBuffers::keptBytes() const {
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

void PictureBuffers::clear() {
    std::lock_guard lock(mutex_);
    kept_.clear();
    keptBytes_ = 0;
}

}  // namespace lumigra::platform
