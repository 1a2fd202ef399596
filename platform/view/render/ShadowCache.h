#pragma once

// Blurred shadow images, made once per shape, radius, colour and scale and reused on
// every frame that draws the same shadow.

#include "platform/view/core/ViewColor.h"

#include <QImage>
#include <QPainterPath>
#include <list>

namespace lumigra::platform {

class ShadowCache {
public:
    static ShadowCache& shared();
    // The shape filled with the colour and blurred by `radius` points, with a margin of
    // 2 × radius on every side of the shape's bounding box.
    QImage shadowFor(const QPainterPath& shape, double radius, const ViewColor& color, double scale);

private:
    struct Entry {
        QPainterPath shape;
        double radius;
        ViewColor color;
        double scale;
        QImage image;
    };
    std::list<Entry> entries_;
};

// Three box-blur passes in each direction: close to a Gaussian of the given radius. Every
// byte of a pixel is blurred (one for an 8-bit image, four for a 32-bit one).
void blurImage(QImage& image, double radiusPixels);

}  // namespace lumigra::platform
