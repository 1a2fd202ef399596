#pragma once

// Small pixel helpers shared by the image code.

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <QImage>

#include <functional>

namespace lumigra::pixels {

// The image's stored bitmap as 8-bit premultiplied RGBA (waits for pending pixels).
QImage premultipliedRGBA(const platform::Image& image);

// An image of width x height pixels whose pixels the fill computes on the background pool;
// the fill draws into a zero-filled premultiplied RGBA bitmap.
platform::Image generate(int width, int height, double scale, platform::ImageOrientation orientation,
                         std::function<void(QImage& bitmap)> fill);

// Luma (Rec. 601 weights) of a premultiplied pixel, as a grey context would store it.
inline int greyLevel(const uchar* rgba) {
    return (rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114 + 500) / 1000;
}

}  // namespace lumigra::pixels
