#pragma once

// A view's own drawing (its `draw`, without its subviews) as a picture of PIXELS, drawn at
// SCALE pixels per point: what the renderer keeps of a view between frames.

#include "platform/graphics/Geometry.h"

#include <QImage>
#include <QSize>

namespace lumigra::platform {

class View;

QImage viewPicture(View& view, const Rect& bounds, double scale, QSize pixels);

}  // namespace lumigra::platform
