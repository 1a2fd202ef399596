#pragma once

// Two image filters written out by hand: a halftone dot screen and a blend through a mask.
// Bitmaps are 8-bit premultiplied RGBA; masks are 8-bit grey.

#include "platform/graphics/Geometry.h"

#include <QImage>

namespace lumigra::platform {

// A black-on-white halftone of the input: a grid of cells `width` pixels wide, turned by
// the angle about the centre; each cell holds one round dot whose area is the darkness
// (1 - luma) of the input at the cell's centre. Sharpness 1 gives hard dot edges; lower
// values soften them. The result is a grey mask of the input's size.
QImage dotScreen(const QImage& input, Point center, double angle, double width, double sharpness);

// The input where the mask is white, the background where it is black, mixed between.
// A null background counts as transparent. The result has the input's size.
QImage blendWithMask(const QImage& input, const QImage& background, const QImage& mask);

}  // namespace lumigra::platform
