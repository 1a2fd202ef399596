/*
 * Holds pixels behind a state that copies of an image share, whether a finished bitmap or a buffer
 * still being filled. A producer fills the buffer on the thread pool and marks it ready; the first
 * read of the bitmap waits for that and wraps the buffer without copying. Sizes come from the
 * buffer's own sides, so they can be asked for before the pixels exist. Scale and orientation
 * belong to each image, and changing them leaves the pixels alone.
 */
#include "platform/graphics/Image.h"

#include <QImageReader>
#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace lumigra::platform {

// Negative sides count as 0. The members' declared order matters: data_ is sized from the clamped
// sides, and ready_ takes its future from promise_.
AsyncPixelBuffer::AsyncPixelBuffer(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      data_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0), ready_(promise_.get_future().share()) {}

// One call per buffer: a second set_value on the same promise throws.
void AsyncPixelBuffer::markReady() { promise_.set_value(); }

void AsyncPixelBuffer::waitReady() const { ready_.wait(); }

bool AsyncPixelBuffer::isReady() const { return ready_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

void AsyncPixelBuffer::fillInBackground(std::shared_ptr<AsyncPixelBuffer> buffer,
                                        std::function<void(AsyncPixelBuffer&)> fill) {
    QThreadPool::globalInstance()->start([buffer, fill = std::move(fill)] {
        fill(*buffer);
        buffer->markReady();
    });
}

struct Image::State {
    // Exactly one of the two: a bitmap, or a buffer turned into a bitmap on first read.
    QImage bitmap;
    std::shared_ptr<AsyncPixelBuffer> buffer;
    std::once_flag wrapped;
};

Image::Image(QImage bitmap, double scale, ImageOrientation orientation) : scale_(scale), orientation_(orientation) {
    if (bitmap.isNull()) return;
    state_ = std::make_shared<State>();
    state_->bitmap = std::move(bitmap);
}

Image Image::withBuffer(std::shared_ptr<AsyncPixelBuffer> buffer, double scale, ImageOrientation orientation) {
    Image image;
    image.state_ = std::make_shared<State>();
    image.state_->buffer = std::move(buffer);
    image.scale_ = scale;
    image.orientation_ = orientation;
    return image;
}

Image Image::fromFile(const std::filesystem::path& path, double scale) {
    QImageReader reader(QString::fromStdString(path.string()));
    reader.setAutoTransform(false);
    QImage bitmap = reader.read();
    if (bitmap.isNull()) return {};
    return Image(std::move(bitmap), scale);
}

const QImage& Image::bitmap() const {
    static const QImage none;
    if (!state_) return none;
    if (state_->buffer) {
        // Copies of an image share the state, so readers on several threads may arrive together;
        // one wraps the buffer and the others wait for it.
        std::call_once(state_->wrapped, [this] {
            auto buffer = state_->buffer;
            buffer->waitReady();
            // The bitmap reads the buffer in place and keeps it alive.
            auto* keep = new std::shared_ptr<AsyncPixelBuffer>(buffer);
            // Read-only: writing to a copy detaches it from the buffer.
            const uchar* pixels = buffer->data();
            // The cleanup deletes keep when the last QImage sharing these pixels goes, which may
            // be after the state itself is gone.
            state_->bitmap = QImage(
                pixels, buffer->width(), buffer->height(), static_cast<qsizetype>(buffer->bytesPerRow()),
                QImage::Format_RGBA8888_Premultiplied,
                [](void* info) { delete static_cast<std::shared_ptr<AsyncPixelBuffer>*>(info); }, keep);
        });
    }
    return state_->bitmap;
}

bool Image::isReady() const { return !state_ || !state_->buffer || state_->buffer->isReady(); }

int Image::pixelWidth() const {
    if (!state_) return 0;
    return state_->buffer ? state_->buffer->width() : state_->bitmap.width();
}

int Image::pixelHeight() const {
    if (!state_) return 0;
    return state_->buffer ? state_->buffer->height() : state_->bitmap.height();
}

Size Image::size() const {
    // A 200 by 100 bitmap at scale 2 is 100 by 50 points, or 50 by 100 when turned left or right.
    double w = pixelWidth() / scale_, h = pixelHeight() / scale_;
    switch (orientation_) {
        case ImageOrientation::left:
        case ImageOrientation::right:
        case ImageOrientation::leftMirrored:
        case ImageOrientation::rightMirrored: return {h, w};
        default: return {w, h};
    }
}

Image Image::withScale(double scale) const {
    Image copy = *this;
    copy.scale_ = scale;
    return copy;
}

Image Image::withOrientation(ImageOrientation orientation) const {
    Image copy = *this;
    copy.orientation_ = orientation;
    return copy;
}

namespace {
std::atomic<double> screenScale{1};
}

double mainScreenScale() { return screenScale.load(); }

// Zero, negative and NaN scales all fail the comparison and become 1.
void setMainScreenScale(double scale) { screenScale.store(scale > 0 ? scale : 1); }

}  // namespace lumigra::platform
