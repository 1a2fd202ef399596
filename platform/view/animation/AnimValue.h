#pragma once

// A value an animation can move between: numbers, points, sizes, rectangles, affine
// transforms, colours and paths (paths interpolate point by point when their shapes
// match, otherwise they jump at the midpoint).

#include "platform/graphics/Geometry.h"
#include "platform/view/core/ViewColor.h"

#include <QPainterPath>
#include <variant>

namespace lumigra::platform {

using AnimValue = std::variant<std::monostate, double, Point, Size, Rect, AffineTransform, ViewColor, QPainterPath>;

// from + (to - from) * t for every kind; t may leave [0, 1] (springs overshoot).
AnimValue interpolate(const AnimValue& from, const AnimValue& to, double t);
// from + by, for animations given a "by" value.
AnimValue addValues(const AnimValue& a, const AnimValue& b);

inline double asDouble(const AnimValue& v, double fallback = 0) {
    if (auto d = std::get_if<double>(&v)) return *d;
    return fallback;
}

}  // namespace lumigra::platform
