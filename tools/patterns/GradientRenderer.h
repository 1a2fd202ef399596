#pragma once

// Paints a gradient pattern between a start and an end point into layer memory: "linear"
// and "solid-linear" (first colour at the start, second at the end, extended both ways),
// "radial" and "solid-radial" (first colour on the circle through the end point, second
// at the centre), and "dots", our own halftone: dots of the colour on a rotated grid whose
// size shrinks from the start to the end. Points are top-down pixels; the layer's rows may
// run bottom-up (GL order), and the flip happens here, once, in the painter's transform.

#include "platform/graphics/Color.h"
#include "ui/graphics/ImageUtils.h"

#include <string>

namespace lumigra {

struct GradientPoints {
    double startX = 0, startY = 0, endX = 0, endY = 0;
};

class GradientRenderer {
public:
    static constexpr double kDotCellPoints = 18;

    static bool isGradient(const std::string& kind);
    // Clears the whole buffer, then paints the gradient (4-byte premultiplied RGBA buffers
    // only; others are left alone). Answers whether it painted.
    static bool render(const PixelBufferView& pixels, const std::string& kind, const platform::Color& first,
                       const platform::Color& second, const GradientPoints& points, double screenScale = 1);

private:
    static void renderDots(const PixelBufferView& pixels, const platform::Color& color, const GradientPoints& points,
                           double cell);
};

}  // namespace lumigra
