#pragma once

// A view's own drawing (its `draw`, without its subviews) as a picture of PIXELS, drawn at
// SCALE pixels per point: what the renderer keeps of a view between frames.

#include "platform/graphics/Geometry.h"

#include <QImage>
#include <QSize>

namespace lumigra::platform {

class View;

// Draws the view's picture into `picture`. A picture already of that size, held by no one
// else, is drawn over in place; otherwise it is handed back to the picture buffers and the
// new one comes from them, so a view drawn again costs drawing, not fresh memory.
void redrawViewPicture(View& view, const Rect& bounds, double scale, QSize pixels, QImage& picture);

}  // namespace lumigra::platform
