#include "rulers/model/GraduatedRuler.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::AffineTransform;
using platform::Point;

Point GraduatedRuler::transformPoint(Point point, bool initialization) {
    const AffineTransform calibrated = calibratedTransform();
    Point local = calibrated.inverted().apply(point);
    if (initialization) rule_ = local.y > oddThreshold() ? 3 : local.y < -evenThreshold() ? 2 : 1;
    switch (rule_) {
        case 1: local.y = 0; break;
        case 2: local.y = std::min(local.y, 0.0); break;
        case 3: local.y = std::max(local.y, 0.0); break;
        default: break;
    }
    return calibrated.apply(local);
}

void GraduatedRuler::drawMaskInRect(platform::GraphicsContext& context, const platform::Rect& rect) {
    // Long enough to cover the paper whatever the rotation, counted from wherever the
    // origin was dragged: the farthest paper corner from the edge's origin plus the paper.
    const AffineTransform t = transform();
    const double halfW = rect.width() / 2, halfH = rect.height() / 2;
    const double reach = std::hypot(std::fabs(t.tx) + halfW, std::fabs(t.ty) + halfH);
    const double length = std::max(std::sqrt(2.0) * std::max(rect.width(), rect.height()), 2 * reach);
    const double side = guide() == kGuideOver ? -length : length;
    platform::BezierPath body = platform::BezierPath::rect({-length, std::min(0.0, side), 2 * length, length});
    body.apply(t.concat(AffineTransform::translation(halfW, halfH)));
    context.fillPath(body);
}

}  // namespace lumigra
