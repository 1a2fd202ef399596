/*
 * Tests the image helpers: loading through XML descriptors, copying to and from raw pixel buffers,
 * geometric transforms, generated gradients and dots, seamless pattern tiles, multi-frame files
 * and pressed looks. Nearly all tests build a tiny bitmap with a few marked pixels, run one helper
 * and read single pixels back as premultiplied RGBA. Sizes are given in points and pixels are
 * points times scale, so many checks compare both. Pixel buffers are stored with the picture's
 * last row first, which the layer tests have to allow for when they place or look up a pixel.
 */
#include "common/ExternalTool.h"
#include "common/ResourceRootOverride.h"
#include "ui/graphics/ColorUtils.h"
#include "ui/graphics/Drawable.h"
#include "ui/graphics/ImageUtils.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

using lumigra::ColorUtils;
using lumigra::DrawableUtils;
using lumigra::ImageUtils;
using lumigra::PixelBufferView;
using lumigra::testing::ResourceRootOverride;
using lumigra::testing::TemporaryFolder;
using lumigra::platform::Color;
using lumigra::platform::Image;
using lumigra::platform::ImageOrientation;
using lumigra::platform::Size;

namespace fs = std::filesystem;

namespace {

QImage solid(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

// Premultiplied RGBA of one pixel of an image's bitmap.
std::array<int, 4> pixel(const Image& image, int x, int y) {
    // Converting first fixes the byte order as R, G, B, A whatever format the bitmap has. The copy
    // is held in a local because the row pointer points into it.
    QImage b = image.bitmap().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const uchar* p = b.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace

TEST(ImageDescriptor, LoadsAssetsAtTheDescribedSizeAndRefusesEscapes) {
    TemporaryFolder folder;
    ResourceRootOverride root(folder.path());
    fs::create_directories(folder.path() / "assets" / "sub");
    ASSERT_TRUE(solid(100, 100, Qt::red).save(QString::fromStdString((folder.path() / "assets" / "sub" / "dab.png").string())));
    // This file lies in the root, beside "assets" and not within it, so the descriptors below can
    // reach it only by climbing out.
    ASSERT_TRUE(solid(4, 4, Qt::blue).save(QString::fromStdString((folder.path() / "secret.png").string())));

    auto descriptor = [&](const std::string& name, const std::string& body) {
        fs::path file = folder.path() / name;
        writeText(file, body);
        return ImageUtils::imageWithContentsOfFileOrXML(file);
    };
    Image doubled = descriptor("a.xml", R"(<texture file="sub/dab.png" width="200" height="200"/>)");
    ASSERT_FALSE(doubled.isNull());
    // The bitmap is 100 pixels wide and 200 are asked for, so the image is stretched to 200 pixels
    // at scale 2 and still measures 100 points.
    EXPECT_EQ(doubled.size(), (Size{100, 100}));
    EXPECT_EQ(doubled.scale(), 2);
    EXPECT_EQ(doubled.pixelWidth(), 200);
    // Column and row 150 lie beyond the source's 100 pixels, so red here shows that the bitmap was
    // stretched and not just padded.
    EXPECT_EQ(pixel(doubled, 150, 150), (std::array<int, 4>{255, 0, 0, 255}));

    Image same = descriptor("b.xml", R"(<texture file="sub/dab.png" width="100" height="100"/>)");
    EXPECT_EQ(same.pixelWidth(), 100);
    EXPECT_EQ(same.scale(), 1);

    // The first three bodies name files outside "assets" by climbing, by climbing from a valid
    // subfolder, and by an absolute path. The others lack a file name, are not XML, or name a file
    // that does not exist. All must give a null image.
    for (const char* body : {R"(<t file="../secret.png" width="4" height="4"/>)",
                             R"(<t file="sub/../../secret.png" width="4" height="4"/>)",
                             "<t file=\"/etc/passwd\" width=\"4\" height=\"4\"/>", "<t width=\"4\"/>", "not xml",
                             R"(<t file="missing.png" width="4" height="4"/>)",
                             // cut short: not well-formed, so it names nothing
                             R"(<t file="sub/dab.png" width="4" height="4">)"})
        EXPECT_TRUE(descriptor("c.xml", body).isNull()) << body;

    // Other files load as they are.
    EXPECT_EQ(ImageUtils::imageWithContentsOfFileOrXML(folder.path() / "secret.png").pixelWidth(), 4);
}

TEST(LayerImages, RoundTripEveryPixelSizeWithinItsRows) {
    for (int bpp : {1, 2, 4}) {
        const int w = 3, h = 2;
        // Three spare bytes follow each row: with 4 bytes per pixel the stride is 3 x 4 + 3 = 15.
        // They stay zero, so a copy that writes into the padding is noticed too.
        const size_t stride = w * bpp + 3;  // padded rows
        // One guard byte after the last row: a copy that reads or writes past it is caught.
        std::vector<uint8_t> memory(stride * h + 1, 0);
        memory.back() = 0xAB;
        // The last byte of a pixel is its alpha, and the other bytes never exceed it, as
        // premultiplied colour requires. With two bytes the first row holds the pairs 20/40, 40/50
        // and 60/60.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < bpp; ++c)
                    memory[y * stride + x * bpp + c] = static_cast<uint8_t>(bpp == 2 && c == 0 ? 20 * (x + 1) : 40 * (y + 1) + 10 * x);
        // The view points into the vector without owning it, so drawing changes the vector
        // directly and the vector must not be resized meanwhile.
        PixelBufferView view{memory.data(), w, h, stride, bpp, true};
        std::vector<uint8_t> original = memory;

        Image image = ImageUtils::imageWithPixelBuffer(view);
        ASSERT_EQ(image.pixelWidth(), w);
        ASSERT_EQ(image.pixelHeight(), h);
        // The buffer's last row is the picture's first.
        int alphaOfTopLeft = pixel(image, 0, 0)[3];
        // For 4 bytes per pixel this is memory[1 x 15 + 3], which holds 40 x 2 = 80, the alpha at
        // the start of the buffer's second row.
        EXPECT_EQ(alphaOfTopLeft, memory[(h - 1) * stride + bpp - 1]) << bpp;

        // Clears everything except the guard byte, so that what is compared next can only have
        // come from the draw.
        std::fill(memory.begin(), memory.end() - 1, 0);
        ImageUtils::drawInPixelBuffer(image, view);
        // The comparison is exact and includes padding and guard: a round trip may not lose or
        // round a single byte.
        EXPECT_EQ(memory, original) << "bytes per pixel " << bpp;
    }
}

TEST(LayerImages, RefusesBuffersWhoseRowsCannotHoldTheirPixels) {
    std::vector<uint8_t> memory(8, 0xFF);
    // Four RGBA pixels need 16 bytes a row, but the stride is only 4.
    PixelBufferView shortRows{memory.data(), 4, 2, 4, 4, true};  // 4 bytes per row for 4 RGBA pixels
    EXPECT_FALSE(shortRows.isValid());
    Image image = ImageUtils::imageWithPixelBuffer(shortRows);
    // An image of the stated size still comes back, so callers get a blank picture and not a null
    // one.
    EXPECT_EQ(pixel(image, 3, 1)[3], 0);  // transparent, not read from beyond the rows
    ImageUtils::drawInPixelBuffer(Image(solid(4, 2, Qt::black)), shortRows);
    // Drawing into an invalid view must leave the memory untouched.
    EXPECT_EQ(memory, std::vector<uint8_t>(8, 0xFF));
    // A stride of 8 is enough for two 3-byte pixels; it is the pixel size itself that is refused.
    PixelBufferView oddSize{memory.data(), 2, 1, 8, 3, true};
    EXPECT_FALSE(oddSize.isValid());
}

TEST(LayerImages, FocusedWindowKeepsTheMinimumSizeInsideTheLayer) {
    const int w = 1000, h = 800;
    std::vector<uint8_t> memory(static_cast<size_t>(w) * h * 4, 0);
    PixelBufferView view{memory.data(), w, h, static_cast<size_t>(w) * 4, 4, true};
    // With nothing drawn there is no box to focus on, so the result is a transparent picture of
    // the minimum size.
    Image empty = ImageUtils::imageWithPixelBuffer(view, 100, 80);
    EXPECT_EQ(empty.pixelWidth(), 100);
    EXPECT_EQ(empty.pixelHeight(), 80);
    EXPECT_EQ(pixel(empty, 50, 40)[3], 0);

    // One drawn pixel at picture column 5, row 5: the centred window would start before 0.
    uint8_t* p = memory.data() + static_cast<size_t>(h - 1 - 5) * w * 4 + 5 * 4;
    // A 100 x 80 window centred on this pixel would start at column -45 and row -35. It is pushed
    // back to 0, 0, so the pixel keeps its place at 5, 5.
    p[0] = 255, p[3] = 255;
    Image one = ImageUtils::imageWithPixelBuffer(view, 100, 80);
    EXPECT_EQ(one.pixelWidth(), 100);
    EXPECT_EQ(pixel(one, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));

    // Near the far corner the window is pulled back inside.
    p = memory.data() + static_cast<size_t>(0) * w * 4 + 998 * 4;  // picture row 799
    p[3] = 255;
    p = memory.data() + static_cast<size_t>(h - 1 - 5) * w * 4 + 5 * 4;
    // Erases the first pixel, since otherwise the drawn box would stretch from one corner to the
    // other.
    p[3] = 0;
    Image corner = ImageUtils::imageWithPixelBuffer(view, 100, 80);
    // The window ends at the layer's edges and so starts at 1000 - 100 = 900 and 800 - 80 = 720.
    // The pixel at 998, 799 therefore lands at 98, 79.
    EXPECT_EQ(pixel(corner, 98, 79)[3], 255);

    // A drawn box larger than the minimum is taken as it is.
    Image big = ImageUtils::imageWithPixelBuffer(view, 1, 1);
    EXPECT_EQ(big.pixelWidth(), 1);
}

TEST(Stickers, TurnUprightByOrientation) {
    // Unequal sides make a missing swap of width and height visible for the quarter turns.
    QImage bitmap = solid(400, 300, Qt::white);
    bitmap.setPixelColor(0, 0, Qt::red);  // the stored top-left corner
    // The last two numbers say where the stored top-left corner must end up. For "right" it moves
    // to the top right of a 300 x 400 picture, at 299, 0; the mirrored case flips columns only.
    struct Case { ImageOrientation o; int w, h, redX, redY; } cases[] = {
        {ImageOrientation::up, 400, 300, 0, 0},
        {ImageOrientation::down, 400, 300, 399, 299},
        {ImageOrientation::right, 300, 400, 299, 0},
        {ImageOrientation::left, 300, 400, 0, 399},
        {ImageOrientation::upMirrored, 400, 300, 399, 0},
    };
    for (const auto& c : cases) {
        auto sticker = ImageUtils::stickerPixels(Image(bitmap, 1, c.o));
        ASSERT_EQ(sticker.width, c.w);
        ASSERT_EQ(sticker.height, c.h);
        // The rows are packed without padding, so the offset is (y x width + x) x 4.
        const uint8_t* red = sticker.rgba.data() + (static_cast<size_t>(c.redY) * c.w + c.redX) * 4;
        EXPECT_EQ(red[0], 255) << static_cast<int>(c.o);
        // White also has 255 in its red byte, so the green byte is what tells the marked corner
        // from the rest.
        EXPECT_EQ(red[1], 0) << static_cast<int>(c.o);
    }
}

TEST(ImageTransforms, ResizeRotateAndCrop) {
    Image square(solid(200, 200, Qt::green), 2);
    Image resized = ImageUtils::imageResizedTo(square, {-30.4, 20.6});
    // The sign is dropped and each side is rounded to whole points: 30.4 becomes 30 and 20.6
    // becomes 21. The scale of 2 is kept, which gives 60 pixels.
    EXPECT_EQ(resized.size(), (Size{30, 21}));
    EXPECT_EQ(resized.pixelWidth(), 60);

    // An angle this small returns the same image, so nothing is resampled.
    EXPECT_TRUE(ImageUtils::imageRotatedBy(square, 0.005).isSameImage(square));
    Image rotated = ImageUtils::imageRotatedBy(square, std::numbers::pi / 4);
    // The result is the bounding box of the turned square: 100 x 1.414 = 141 points, or 282
    // pixels, which puts the centre at pixel 141.
    EXPECT_EQ(rotated.size(), (Size{141, 141}));
    EXPECT_EQ(pixel(rotated, 141, 141)[1], 255);  // centre covered
    EXPECT_EQ(pixel(rotated, 2, 2)[3], 0);        // corner left transparent

    // The rectangle is in points, so 100 x 100 covers all 200 pixels and the image is returned as
    // it is.
    EXPECT_TRUE(ImageUtils::imageCroppedBy(square, {0, 0, 100, 100}).isSameImage(square));
    QImage halves = solid(4, 2, Qt::red);
    for (int y = 0; y < 2; ++y) halves.setPixelColor(2, y, Qt::blue), halves.setPixelColor(3, y, Qt::blue);
    // The crop starts at column 2, where the blue half begins, so no red may remain.
    Image cropped = ImageUtils::imageCroppedBy(Image(halves), {2, 0, 2, 2});
    EXPECT_EQ(cropped.size(), (Size{2, 2}));
    EXPECT_EQ(pixel(cropped, 0, 1), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(GeneratedImages, GradientsRunFromColourToColour) {
    // Generated images take their scale from this process-wide setting: 50 points become 100
    // pixels. It is set back to 1 at the end of the test.
    lumigra::platform::setMainScreenScale(2);
    Image linear = ImageUtils::imageWithLinearGradient({50, 10}, Color::black(), Color::white());
    EXPECT_EQ(linear.pixelWidth(), 100);  // known before the pixels are
    EXPECT_EQ(linear.scale(), 2);
    EXPECT_LT(pixel(linear, 0, 5)[0], 5);
    EXPECT_GT(pixel(linear, 99, 5)[0], 250);
    EXPECT_NEAR(pixel(linear, 50, 0)[0], 128, 4);
    // Rows 0 and 19 are the first and last of the 10 points at scale 2.
    EXPECT_EQ(pixel(linear, 50, 0), pixel(linear, 50, 19));  // constant down the image

    Image radial = ImageUtils::imageWithRadialGradient({50, 30}, Color::rgb(1, 0, 0), Color::rgb(0, 0, 1));
    EXPECT_GT(pixel(radial, 50, 30)[2], 245);  // color1 at the centre
    EXPECT_EQ(pixel(radial, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));  // corners take color0
    lumigra::platform::setMainScreenScale(1);
}

TEST(GeneratedImages, DotAreaFollowsTheRampsDarkness) {
    Image dots = ImageUtils::imageWithDots({200, 40}, Color::white(), Color::black());
    QImage b = dots.bitmap();
    // Gives the share of ink in a band of columns, from 0 for all white to 1 for all black. One
    // channel is enough because the picture is grey.
    auto inkInColumns = [&](int x0, int x1) {
        double ink = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = x0; x < x1; ++x) ink += 255 - b.constScanLine(y)[4 * x];
        return ink / ((x1 - x0) * b.height() * 255.0);
    };
    // Whole bands are measured, so the checks do not depend on where single dots fall.
    double left = inkInColumns(0, 40), middle = inkInColumns(80, 120), right = inkInColumns(160, 200);
    EXPECT_GT(left, 0.7);
    EXPECT_LT(right, 0.2);
    EXPECT_GT(left, middle);
    EXPECT_GT(middle, right);
    EXPECT_NEAR(middle, 0.5, 0.1);
}

TEST(GeneratedImages, MaskedColourAndColourSwap) {
    QImage mask = solid(3, 1, Qt::black);
    mask.setPixelColor(1, 0, Qt::white);
    mask.setPixelColor(2, 0, Qt::transparent);  // counts as black
    // White in the mask selects the first colour and black the second; the mask's scale carries
    // over to the result.
    Image masked = ImageUtils::imageWithMaskedColor(Image(mask, 2), Color::rgb(1, 0, 0), Color::rgb(0, 0, 1), false);
    EXPECT_EQ(masked.scale(), 2);
    EXPECT_EQ(pixel(masked, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(masked, 1, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(masked, 2, 0), (std::array<int, 4>{0, 0, 255, 255}));
    // The last argument swaps the roles of black and white.
    Image inverted = ImageUtils::imageWithMaskedColor(Image(mask), Color::rgb(1, 0, 0), Color::rgb(0, 0, 1), true);
    EXPECT_EQ(pixel(inverted, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(inverted, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));
    Image clearBackground = ImageUtils::imageWithMaskedColor(Image(mask), Color::rgb(1, 0, 0));
    // Without a second colour the black parts of the mask become transparent.
    EXPECT_EQ(pixel(clearBackground, 0, 0)[3], 0);

    QImage mixed(4, 1, QImage::Format_RGBA8888_Premultiplied);
    // The pixels are full red, half-transparent red in premultiplied form, fully clear, and green.
    const uchar bytes[] = {255, 0, 0, 255,  128, 0, 0, 128,  0, 0, 0, 0,  0, 255, 0, 255};
    std::memcpy(mixed.scanLine(0), bytes, sizeof bytes);
    Image swapped = ImageUtils::imageByReplacingColor(Image(mixed), Color::rgb(1, 0, 0), Color::rgb(0, 0, 1));
    EXPECT_EQ(pixel(swapped, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));
    // Undoing the premultiplication turns 128 of 128 into full red, so the pixel matches. The new
    // blue is then multiplied by the same alpha.
    EXPECT_EQ(pixel(swapped, 1, 0), (std::array<int, 4>{0, 0, 128, 128}));  // keeps its alpha
    EXPECT_EQ(pixel(swapped, 2, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(swapped, 3, 0), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST(PatternTiles, ScaleShiftAndSeamMargin) {
    // A single red corner on white marks where each copy of the image starts.
    QImage bitmap = solid(200, 100, Qt::white);
    bitmap.setPixelColor(0, 0, Qt::red);
    Image image(bitmap);
    // With scale 1, no shift and no blur there is nothing to do, and the same image comes back.
    EXPECT_TRUE(ImageUtils::patternImageWithScale(image, 1, 0, 0, 0).isSameImage(image));

    Image tile = ImageUtils::patternImageWithScale(image, 0.5f, 0, 0, 0);
    // The tile grows by 1 / scale: 200 / 0.5 = 400 and 100 / 0.5 = 200. The image keeps its own
    // pixels inside it.
    ASSERT_EQ(tile.pixelWidth(), 400);
    ASSERT_EQ(tile.pixelHeight(), 200);
    // Placed at (100, 50) and repeated a whole image width on either side.
    EXPECT_EQ(pixel(tile, 100, 50), (std::array<int, 4>{255, 0, 0, 255}));
    // The next copies start one image further on, at 100 + 200 = 300 across and 50 + 100 = 150
    // down.
    EXPECT_EQ(pixel(tile, 300, 50), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(tile, 300, 150), (std::array<int, 4>{255, 0, 0, 255}));
    // The neighbour is pure white, so the marker was copied and not smeared by resampling.
    EXPECT_EQ(pixel(tile, 101, 50), (std::array<int, 4>{255, 255, 255, 255}));

    Image start = ImageUtils::patternImageWithScale(image, 0.5f, 1, 1, 0);  // shift 1: image at the start
    EXPECT_EQ(pixel(start, 0, 100), (std::array<int, 4>{255, 0, 0, 255}));

    Image blurred = ImageUtils::patternImageWithScale(image, 0.5f, 0, 0, 1);
    EXPECT_EQ(blurred.pixelWidth(), 350);  // margin round(0.25 x 200) = 50, already even
    // The margin of 50 comes off both sides of the 400 x 200 tile.
    EXPECT_EQ(blurred.pixelHeight(), 150);
    // The size can be worked out without drawing, and it has to agree with the tile made above.
    EXPECT_EQ(ImageUtils::patternSizeForImageOfSize({200, 100}, 0.5f, 1), (Size{350, 150}));
    // 0.25 x 0.3 x 200 = 15, raised to 16, leaves 400 - 16 = 384 and 200 - 16 = 184.
    EXPECT_EQ(ImageUtils::patternSizeWithScale(image, 0.5f, 0.3f), (Size{384, 184}));  // an odd margin of 15 is raised to 16
    EXPECT_EQ(pixel(blurred, 175, 75)[3], 255);
}

TEST(PatternTiles, MarginsFoldBackSoTheTileWraps) {
    // Left half red, right half blue; blur 1 on 16 pixels gives a margin of 4 (c = 2).
    QImage halves = solid(16, 16, Qt::red);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) halves.setPixelColor(x, y, Qt::blue);
    Image tile = ImageUtils::patternImageWithScale(Image(halves), 1, 0, 0, 1);
    // At scale 1 the work area is 16 pixels wide, and the margin of 4 leaves 12.
    ASSERT_EQ(tile.pixelWidth(), 12);
    // Column 0 takes the work area's column 14 in full, column 1 a quarter of column 15
    // over its own red; their mirror columns 10 and 11 likewise from the left edge.
    EXPECT_EQ(pixel(tile, 0, 6), (std::array<int, 4>{0, 0, 255, 255}));
    // Three quarters of 255 red is 191 and one quarter of blue is 63, both cut down to whole
    // numbers.
    EXPECT_EQ(pixel(tile, 1, 6), (std::array<int, 4>{191, 0, 63, 255}));
    // Column 2 lies past the folded margin of c = 2 columns, so it keeps its own red.
    EXPECT_EQ(pixel(tile, 2, 6), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(tile, 10, 6), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(tile, 11, 6), (std::array<int, 4>{63, 0, 191, 255}));
}

TEST(PatternImages, CappedAtFiveHundredTwelveAndDarknessBecomesOpacity) {
    Image photo(solid(2048, 1024, QColor(64, 64, 64)));
    Image pattern = ImageUtils::patternImage(photo);
    // The longer side is brought down to 512, a quarter of 2048, and the other side follows: 1024
    // / 4 = 256.
    EXPECT_EQ(pattern.pixelWidth(), 512);
    EXPECT_EQ(pattern.pixelHeight(), 256);
    // The result is black, with opacity 255 - 64 = 191 taken from the photo's darkness.
    EXPECT_EQ(pixel(pattern, 10, 10), (std::array<int, 4>{0, 0, 0, 191}));
    Image tall = ImageUtils::coloredPatternImage(Image(solid(100, 1000, Qt::red)));
    // 100 x 512 / 1000 = 51.2, cut to 51 pixels. The coloured form keeps the red and does not turn
    // it into opacity.
    EXPECT_EQ(tall.pixelWidth(), 51);
    EXPECT_EQ(tall.pixelHeight(), 512);
    EXPECT_EQ(pixel(tall, 20, 20), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST(MultiFrameImages, ReadsEveryFrameOfAnAnimatedGif) {
    // No data gives no list, whereas data that cannot be decoded gives an empty list; callers can
    // tell the two apart.
    EXPECT_FALSE(ImageUtils::imagesWithData(std::nullopt));
    const uint8_t junk[] = {1, 2, 3};
    auto none = ImageUtils::imagesWithData(std::span<const uint8_t>(junk));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    TemporaryFolder folder;
    fs::path gif = folder.path() / "three.gif";
    auto made = lumigra::testing::runCommand("convert -size 6x4 xc:red xc:lime xc:blue -loop 0 " +
                                             lumigra::testing::shellQuoted(gif.string()));
    // The GIF comes from an external tool, so a machine without it skips the rest.
    if (made.exitCode != 0) GTEST_SKIP() << "ImageMagick could not write the GIF: " << made.output;
    auto frames = ImageUtils::imagesWithContentsOfFile(gif);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 3u);
    // Each frame is one solid colour, so a single pixel tells which frame was decoded.
    EXPECT_EQ(pixel((*frames)[1], 2, 2), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel((*frames)[2], 5, 3), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_FALSE(ImageUtils::imagesWithContentsOfFile(folder.path() / "missing.gif"));
}

TEST(Drawables, AverageOverWhiteAndPressedLook) {
    QImage half = solid(2, 1, Qt::black);
    half.setPixelColor(1, 0, Qt::transparent);
    Color average = ImageUtils::averageColor(Image(half));
    // One black and one clear pixel over white average to (0 + 1) / 2 = 0.5, and the result is
    // opaque.
    EXPECT_NEAR(average.red(), 0.5, 0.01);  // transparent parts count as white
    EXPECT_EQ(average.alpha(), 1);

    Image dark(solid(4, 4, Qt::black));
    EXPECT_TRUE(DrawableUtils::isDark(dark));
    EXPECT_EQ(DrawableUtils::suggestedContrastColor(Image(solid(4, 4, Qt::white))), Color::black());
    // std::get throws if the variant holds the other type, so this also checks that an image stays
    // an image and a colour stays a colour.
    auto pressedDark = std::get<Image>(DrawableUtils::highlightedDrawable(dark));
    EXPECT_NEAR(pixel(pressedDark, 1, 1)[0], 128, 1);  // screened lighter
    auto pressedLight = std::get<Image>(DrawableUtils::highlightedDrawable(Image(solid(4, 4, Qt::white))));
    EXPECT_NEAR(pixel(pressedLight, 1, 1)[0], 128, 1);  // multiplied darker
    EXPECT_EQ(std::get<Color>(DrawableUtils::highlightedDrawable(Color::black())).red(), 0.5);

    Image swatch = DrawableUtils::image(Color::rgb(0, 1, 0));
    EXPECT_EQ(swatch.size(), (Size{1, 1}));
    EXPECT_EQ(pixel(swatch, 0, 0), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST(PatternColours, PaintBlackThroughTheImageAlpha) {
    // Only the top-left pixel is opaque. It is white, yet the pattern must paint black, because
    // only the image's alpha counts.
    QImage stencil = solid(3, 3, Qt::transparent);
    stencil.setPixelColor(0, 0, Qt::white);
    Color pattern = ColorUtils::colorWithPatternImage(Image(stencil), {});
    EXPECT_FALSE(pattern.hasRGB());
    ASSERT_TRUE(pattern.pattern());
    EXPECT_EQ(pattern.pattern()->step, (Size{2, 2}));  // tiles overlap by one pixel
    Color atOrigin = ColorUtils::averageColor(pattern);
    // Full alpha, not the 1/9 that a mean over the tile would give, means that the pixel at the
    // origin decides.
    EXPECT_EQ(atOrigin.alpha(), 1);
    EXPECT_EQ(atOrigin.red(), 0);
    // The transform moves the pattern one pixel to the right, so a clear pixel of the tile now
    // falls on the origin.
    Color shifted = ColorUtils::averageColor(ColorUtils::colorWithPatternImage(Image(stencil), {1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(shifted.alpha(), 0);
}
