/*
 * Produces new images from existing ones or from a colour. Resizing goes through resizedImage,
 * which draws into a renderer, while copying and masking work on the stored bitmap and keep the
 * image's scale and orientation.
 */
#include "ui/kxutilities/KXImage.h"

#include "platform/graphics/ImageFilters.h"

#include <cmath>

namespace lumigra::kx {

using platform::ImageRenderer;

Image KXImage::solidImage(const Color& color, Size size, double scale) {
    ImageRenderer renderer(size, scale);
    renderer.context().setFillColor(color);
    renderer.context().fillRect({0, 0, size.width, size.height});
    return renderer.makeImage();
}

// The image is stretched over the whole size, so keeping its proportions is up to the caller.
Image KXImage::resizedImage(const Image& image, Size size, std::optional<double> scale, InterpolationQuality quality) {
    ImageRenderer renderer(size, scale.value_or(image.scale()));
    renderer.context().setInterpolationQuality(quality);
    renderer.context().drawImage(image, {0, 0, size.width, size.height});
    return renderer.makeImage();
}

Size KXImage::sizeFittingMaxDimension(const Image& image, double m) {
    Size s = image.size();
    if (m > s.width && m > s.height) return s;
    // The longer side sets the ratio: 1000 x 333 with a maximum of 500 gives 0.5 and so 500 x 166,
    // the fraction being cut off.
    double r = s.height < s.width ? m / s.width : m / s.height;
    return {std::trunc(s.width * r), std::trunc(s.height * r)};
}

Image KXImage::downscaledImage(const Image& image, double maximum, std::optional<double> scale, InterpolationQuality quality) {
    Size s = image.size();
    // An image already within the maximum is returned as it is, with scale and quality unused.
    if (maximum < std::max(s.width, s.height))
        return resizedImage(image, sizeFittingMaxDimension(image, maximum), scale, quality);
    return image;
}

Image KXImage::scaledToMatch(const Image& image, const Image& other) {
    return scaledToSize(image, {static_cast<double>(other.pixelWidth()), static_cast<double>(other.pixelHeight())});
}

Image KXImage::scaledToSize(const Image& image, Size pixelSize) {
    if (image.isNull()) return {};
    // At scale 1 a point equals a pixel, so pixelSize is exact. Setting the orientation to up
    // draws the stored pixels as they lie, without turning them.
    return resizedImage(image.withScale(1).withOrientation(platform::ImageOrientation::up), pixelSize, 1,
                        InterpolationQuality::high);
}

Image KXImage::renderedCGImage(const Image& image) {
    if (image.isNull()) return {};
    // copy() duplicates the pixels, so the result shares no memory with the source bitmap.
    return Image(image.bitmap().copy(), image.scale(), image.orientation());
}

std::optional<Image> KXImage::blendedWithMask(const Image& image, const Image& mask) {
    if (image.isNull() || mask.isNull()) return std::nullopt;
    return Image(platform::blendWithMask(image.bitmap(), QImage(), mask.bitmap()), image.scale(), image.orientation());
}

}  // namespace lumigra::kx
