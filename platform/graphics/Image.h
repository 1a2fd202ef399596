#pragma once

// Images of the graphics layer: a bitmap (8-bit premultiplied RGBA, or alpha only) with a
// scale (pixels per point) and an orientation flag that says how the stored bitmap is
// turned for display. An image can be made before its pixels exist: its pixel buffer is
// filled on a background thread and every read of the pixels waits for the fill.

#include "platform/graphics/Geometry.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace lumigra::platform {

enum class ImageOrientation { up, down, left, right, upMirrored, downMirrored, leftMirrored, rightMirrored };

// The pixels behind an image whose contents are computed later: zero-filled at creation,
// 4 bytes per pixel (R, G, B, A premultiplied), marked ready once by the producer.
class AsyncPixelBuffer {
public:
    AsyncPixelBuffer(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    size_t bytesPerRow() const { return static_cast<size_t>(width_) * 4; }
    size_t length() const { return data_.size(); }
    // Only the producer writes, and only before markReady.
    uint8_t* data() { return data_.data(); }
    const uint8_t* data() const { return data_.data(); }
    void markReady();
    void waitReady() const;
    bool isReady() const;
    // Runs the fill on the shared background pool, then marks the buffer ready; the buffer
    // (and whatever the fill captures) is kept until the fill ends.
    static void fillInBackground(std::shared_ptr<AsyncPixelBuffer> buffer, std::function<void(AsyncPixelBuffer&)> fill);

private:
    int width_, height_;
    std::vector<uint8_t> data_;
    std::promise<void> promise_;
    std::shared_future<void> ready_;
};

class Image {
public:
    Image() = default;  // the null image
    explicit Image(QImage bitmap, double scale = 1, ImageOrientation orientation = ImageOrientation::up);
    static Image withBuffer(std::shared_ptr<AsyncPixelBuffer> buffer, double scale = 1,
                            ImageOrientation orientation = ImageOrientation::up);
    // Reads an image file as it is stored (no orientation applied); the null image when it
    // cannot be read.
    static Image fromFile(const std::filesystem::path& path, double scale = 1);

    bool isNull() const { return !state_; }
    // The stored bitmap; waits for pixels still being computed.
    const QImage& bitmap() const;
    // Whether the pixels are there (always, except while a background fill runs).
    bool isReady() const;
    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    // Size in points with the orientation applied (left and right swap the sides).
    Size size() const;
    Image withScale(double scale) const;
    Image withOrientation(ImageOrientation orientation) const;
    // The same bitmap object: the identity test that "returns the receiver" promises.
    bool isSameImage(const Image& other) const { return state_ == other.state_ && scale_ == other.scale_ && orientation_ == other.orientation_; }

private:
    struct State;
    std::shared_ptr<State> state_;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::up;
};

// Pixels per point of the main screen: set by the view layer for its screen; 1 until then.
double mainScreenScale();
void setMainScreenScale(double scale);

}  // namespace lumigra::platform
