#pragma once

// Turning an image by any angle into its rotated bounding box, as the library turns a
// drawing it has not opened.

#include "documents/codec/RasterImage.h"

namespace lumigra {

// The image turned by an angle in radians, in a box whose sides are rounded to whole
// pixels. A quarter, half or three-quarter turn keeps every pixel exactly; any other
// angle takes the nearest source pixel, transparent outside the source.
RasterImage imageRotatedBy(const RasterImage& image, double angle);

}  // namespace lumigra
