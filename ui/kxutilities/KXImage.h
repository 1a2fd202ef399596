#pragma once

// The utility library's image helpers: solid images, resizing to a size or within a longest
// side, and the filter-image operations (scaling to match, rendering, blending through a
// mask), here on plain images whose pixel extent stands for the filter image's extent.

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

#include <optional>

namespace lumigra::kx {

using platform::Color;
using platform::Image;
using platform::InterpolationQuality;
using platform::Size;

struct KXImage {
    static Image solidImage(const Color& color, Size size, double scale);
    // Stretched to the size in points (no aspect correction), at the scale or the image's own.
    static Image resizedImage(const Image& image, Size size, std::optional<double> scale, InterpolationQuality quality);
    // The size within the longest side m, whole points; unchanged when m exceeds both sides.
    static Size sizeFittingMaxDimension(const Image& image, double maximum);
    static Image downscaledImage(const Image& image, double maximum, std::optional<double> scale, InterpolationQuality quality);

    static Image scaledToMatch(const Image& image, const Image& other);
    static Image scaledToSize(const Image& image, Size pixelSize);
    // The image's pixels, computed if they were still pending.
    static Image renderedCGImage(const Image& image);
    // The image where the mask is white, transparent where it is black; nothing without
    // both images.
    static std::optional<Image> blendedWithMask(const Image& image, const Image& mask);
};

}  // namespace lumigra::kx
