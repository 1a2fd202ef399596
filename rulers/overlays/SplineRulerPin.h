#pragma once

// The picture of one end of the spline in view points: a circle on the end point, a
// small one on its control point, the tangent between them, and the tangent continued
// beyond the end point, fading out.

#include "platform/graphics/BezierPath.h"
#include "rulers/overlays/OverlayLineStroke.h"

#include <QColor>

class QPainter;

namespace lumigra {

class SplineRulerPin {
public:
    static constexpr double kFromRadius = 20, kToRadius = 10;
    static SplineRulerPin pinFrom(platform::Point from, platform::Point to, platform::Point edgePoint);

    // Strokes the pin; the tangent beyond fades out over `length`, and nothing is drawn
    // outside `visible`.
    void strokeWithLineWidth(QPainter& painter, double width, const QColor& color, double length, const QRectF& visible) const;

    platform::Point from, to;
    platform::BezierPath fromPath, toPath, segmentPath, gradientPath;

private:
    // The paths as drawn, flattened once.
    OverlayLineStroke fromStroke_, toStroke_, segmentStroke_, gradientStroke_;
};

}  // namespace lumigra
