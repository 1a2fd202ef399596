/*
 * Checks image sizing, solid fills, mask blending and scaling one image to another's size, using
 * small single-colour bitmaps whose pixels are easy to predict. Sizes are compared in logical
 * units and in pixels, which differ by the image's scale.
 */
#include "ui/kxutilities/KXImage.h"

#include <gtest/gtest.h>

using lumigra::kx::KXImage;
using lumigra::platform::Color;
using lumigra::platform::Image;
using lumigra::platform::InterpolationQuality;
using lumigra::platform::Size;

namespace {

Image solidImage(int w, int h, QColor color, double scale = 1) {
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return Image(image, scale);
}

}  // namespace

TEST(KXImage, SizesWithinALongestSide) {
    struct Case { int w, h; double maximum; Size expected; } cases[] = {
        {400, 200, 100, {100, 50}}, {50, 80, 100, {50, 80}}, {300, 300, 100, {100, 100}},
        {200, 300, 100, {66, 100}},  // cut, not rounded
        {100, 40, 100, {100, 40}},   // a maximum equal to the long side still scales (by 1)
    };
    // The longer side is brought down to the maximum and the other follows in proportion: 200 *
    // 100 / 300 = 66.67 becomes 66. Images already smaller are not enlarged.
    for (const auto& c : cases) EXPECT_EQ(KXImage::sizeFittingMaxDimension(solidImage(c.w, c.h, Qt::red), c.maximum), c.expected);

    Image image = solidImage(100, 40, Qt::red);
    // When the size would not change, the original image itself comes back rather than a redrawn
    // copy.
    EXPECT_TRUE(KXImage::downscaledImage(image, 100, std::nullopt, InterpolationQuality::high).isSameImage(image));
    Image smaller = KXImage::downscaledImage(solidImage(400, 200, Qt::red, 2), 100, std::nullopt, InterpolationQuality::high);
    EXPECT_EQ(smaller.size(), (Size{100, 50}));
    EXPECT_EQ(smaller.scale(), 2);
    // Ten units at scale 3 make 30 pixels.
    EXPECT_EQ(KXImage::resizedImage(image, {10, 10}, 3, InterpolationQuality::none).pixelWidth(), 30);
}

TEST(KXImage, SolidImagesAndMaskBlend) {
    Image swatch = KXImage::solidImage(Color::rgb(0, 0, 1), {3, 2}, 2);
    EXPECT_EQ(swatch.pixelWidth(), 6);
    EXPECT_EQ(swatch.bitmap().pixelColor(5, 3), QColor(0, 0, 255));

    QImage mask(2, 1, QImage::Format_Grayscale8);
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(0, 0, 0));
    // White in the mask keeps a pixel and black makes it fully transparent.
    auto blended = KXImage::blendedWithMask(solidImage(2, 1, Qt::red), Image(mask));
    ASSERT_TRUE(blended);
    EXPECT_EQ(blended->bitmap().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(blended->bitmap().pixelColor(1, 0).alpha(), 0);
    EXPECT_FALSE(KXImage::blendedWithMask(Image(), Image(mask)));

    // The square is stretched to 8 by 4; its proportions are not kept.
    Image matched = KXImage::scaledToMatch(solidImage(2, 2, Qt::red), solidImage(8, 4, Qt::blue));
    EXPECT_EQ(matched.pixelWidth(), 8);
    EXPECT_EQ(matched.pixelHeight(), 4);
}
