#include "platform/view/render/OwnSizeContents.h"

#include "platform/view/core/Layer.h"
#include "platform/view/core/View.h"
#include "platform/view/render/ViewPicture.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

namespace lumigra::platform {

namespace {

double largestScale(const QTransform& t) { return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())); }

struct Picture {
    QImage image;
    double scale = 0;
};

}  // namespace

double OwnSizeContents::pictureScale(double deviceScale, double ownScale) {
    return ownScale > 0.001 ? deviceScale / ownScale : deviceScale;
}

void OwnSizeContents::install(View& view) {
    auto picture = std::make_shared<Picture>();
    std::weak_ptr<View> weak = view.self<View>();
    view.layer()->drawContents = [weak, picture](QPainter& painter, const Rect& bounds) {
        auto self = weak.lock();
        if (!self) return;
        Layer& layer = *self->layer();
        const AffineTransform own = layer.presentation<AffineTransform>("transform");
        const double ownScale = std::max(std::hypot(own.a, own.b), std::hypot(own.c, own.d));
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const double scale = std::max(0.01, pictureScale(largestScale(painter.worldTransform()) * dpr, ownScale));
        const QSize pixels(int(std::ceil(bounds.size.width * scale)), int(std::ceil(bounds.size.height * scale)));
        if (pixels.isEmpty()) return;
        if (layer.needsDisplay() || std::abs(picture->scale - scale) > 1e-6 || picture->image.size() != pixels) {
            picture->image = viewPicture(*self, bounds, scale, pixels);
            picture->scale = scale;
            layer.markDisplayed();
        }
        painter.drawImage(QRectF(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height), picture->image);
    };
}

}  // namespace lumigra::platform
