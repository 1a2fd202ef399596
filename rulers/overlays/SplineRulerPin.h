#pragma once

// The picture of one end of the spline in view points: a circle on the end point, a
// small one on its control point, the tangent between them, and the tangent continued
// beyond the end point, fading out.

#include "platform/graphics/BezierPath.h"

#include <QColor>

class QPainter;

namespace lumigra {

class SplineRulerPin {
public:
    static constexpr double kFromRadius = 20, kToRadius = 10;
    static SplineRulerPin pinFrom(platform::Point from, platform::Point to, platform::Point edgePoint);

    void strokeWithLineWidth(QPainter& painter, double width, const QColor& color, double length) const;

    platform::Point from, to;
    platform::BezierPath fromPath, toPath, segmentPath, gradientPath;
};

}  // namespace lumigra
