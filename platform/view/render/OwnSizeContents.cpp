/*
 * Caches a view's drawing in its layer at a scale that leaves out the view's own transform. Both
 * the installed draw closure and prepare() go through keepPicture, so a picture prepared at the
 * scale and size the closure later works out is reused as it is.
 */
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

// Lengths of the transformed axes, so rotation does not matter: a quarter turn at scale 2 has m11
// = 0 and m12 = 2, and still gives 2.
double largestScale(const QTransform& t) { return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())); }

// Draws the picture again when it is asked for, or of another scale or size.
bool keepPicture(View& view, const Rect& bounds, double scale) {
    Layer& layer = *view.layer();
    const QSize pixels(int(std::ceil(bounds.size.width * scale)), int(std::ceil(bounds.size.height * scale)));
    // Returns before touching the layer, so an earlier picture and its scale stay in place.
    if (pixels.isEmpty()) return false;
    if (layer.needsDisplay() || std::abs(layer.cachedScale - scale) > 1e-6 || layer.cachedContents.size() != pixels) {
        redrawViewPicture(view, bounds, scale, pixels, layer.cachedContents);
        layer.cachedScale = scale;
        layer.markDisplayed();
    }
    return true;
}

}  // namespace

bool OwnSizeContents::prepare(View& view, double pictureScale) {
    return keepPicture(view, view.layer()->presentation<Rect>("bounds"), std::max(0.01, pictureScale));
}

double OwnSizeContents::keptScale(const View& view) { return view.layer()->cachedContents.isNull() ? 0 : view.layer()->cachedScale; }

double OwnSizeContents::pictureScale(double deviceScale, double ownScale) {
    // The device scale already includes the view's own: 3 with an own scale of 1.5 gives 2. An own
    // scale near zero is not divided by, which would ask for an enormous picture.
    return ownScale > 0.001 ? deviceScale / ownScale : deviceScale;
}

void OwnSizeContents::install(View& view) {
    std::weak_ptr<View> weak = view.self<View>();
    // Held weakly because the view's own layer stores this closure.
    view.layer()->drawContents = [weak](QPainter& painter, const Rect& bounds) {
        auto self = weak.lock();
        if (!self) return;
        Layer& layer = *self->layer();
        const AffineTransform own = layer.presentation<AffineTransform>("transform");
        const double ownScale = std::max(std::hypot(own.a, own.b), std::hypot(own.c, own.d));
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const double scale = std::max(0.01, pictureScale(largestScale(painter.worldTransform()) * dpr, ownScale));
        if (!keepPicture(*self, bounds, scale)) return;
        painter.drawImage(QRectF(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height), layer.cachedContents);
    };
}

}  // namespace lumigra::platform
