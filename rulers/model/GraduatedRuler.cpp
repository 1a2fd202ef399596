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
    // The open side of the edge cut to the paper: the paper's corners on that side and the
    // edge's crossings of its border. A body long enough to cover the paper from wherever
    // the origin was dragged would do too, but a turned shape many times the paper's size
    // costs the rasterizer many times the paper's area.
    const AffineTransform t = transform().concat(AffineTransform::translation(rect.width() / 2, rect.height() / 2));
    const Point origin{t.tx, t.ty}, along{t.a, t.b}, across{t.c, t.d};
    auto cross = [](Point u, Point v) { return u.x * v.y - u.y * v.x; };
    const double orientation = cross(along, across);
    if (orientation == 0) return;  // a flattened edge has no sides
    // Positive where the mask is open: local y below 0 for "Over", above 0 for "Under".
    const double open = (guide() == kGuideOver ? -1 : 1) * (orientation > 0 ? 1 : -1);
    auto side = [&](Point p) { return open * cross(along, p - origin); };
    const Point corners[4] = {
        {rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()}, {rect.minX(), rect.maxY()}};
    platform::BezierPath body;
    auto add = [&](Point p) {
        if (body.isEmpty())
            body.moveTo(p);
        else
            body.lineTo(p);
    };
    for (int i = 0; i < 4; ++i) {
        const Point a = corners[i], b = corners[(i + 1) % 4];
        const double sa = side(a), sb = side(b);
        if (sa >= 0) add(a);
        if ((sa >= 0) != (sb >= 0)) add(a + (b - a) * (sa / (sa - sb)));
    }
    if (body.isEmpty()) return;
    body.close();
    context.fillPath(body);
}

}  // namespace lumigra
