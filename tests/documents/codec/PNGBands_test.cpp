// Reading a PNG a band of rows at a time, checked against decoding it whole.

#include "documents/codec/PNGBands.h"
#include "documents/codec/RasterImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace lumigra {
namespace {

constexpr int kWidth = 70, kHeight = 50;

// Colours and coverage that vary along both axes, so a row out of place shows.
RasterImage picture() {
    RasterImage image = RasterImage::filled(kWidth, kHeight, 0, 0, 0, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = std::uint8_t(x * 3), p[1] = std::uint8_t(y * 5), p[2] = std::uint8_t(x * y), p[3] = std::uint8_t(x + y * 4);
        }
    return image;
}

// The picture written by the simplified writer in another pixel format.
std::vector<std::uint8_t> encodedAs(std::uint32_t format) {
    const RasterImage source = picture();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = kWidth;
    png.height = kHeight;
    png.format = format;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = source.rgba[i % source.rgba.size()];
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

TEST(PNGBands, OurLayerFilesComeOutRowForRowAsAWholeDecode) {
    const std::vector<std::uint8_t> bytes = encodePNG(picture());
    ASSERT_TRUE(pngReadsInBands(bytes, kWidth, kHeight));
    const auto whole = decodePNG(bytes);
    ASSERT_TRUE(whole);
    // Seven rows a band: the last band holds the one row left.
    std::vector<std::uint8_t> rows;
    std::vector<int> firsts;
    const auto result = readPNGInBands(bytes, kWidth, kHeight, 7, [&](int first, int count, std::uint8_t* band) {
        EXPECT_EQ(first, int(rows.size() / (kWidth * 4)));
        firsts.push_back(first);
        rows.insert(rows.end(), band, band + count * kWidth * 4);
    });
    EXPECT_EQ(result, PNGBandsResult::Read);
    EXPECT_EQ(firsts.size(), 8u);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), whole->rgba.begin(), whole->rgba.end()));
    EXPECT_TRUE(checkPNGInBands(bytes, kWidth, kHeight));
}

// Anything else is left to the whole decode: refused before a row is handed out, or,
// when the data fails part way (perhaps before a whole band), never taken as read.
TEST(PNGBands, OtherFilesAreRefusedOrReportedDamaged) {
    const std::vector<std::uint8_t> ours = encodePNG(picture());
    std::vector<std::uint8_t> cut(ours.begin(), ours.begin() + std::ptrdiff_t(ours.size() * 2 / 3));
    std::vector<std::uint8_t> lastCrcWrong = ours;
    lastCrcWrong[lastCrcWrong.size() - 16] ^= 0x40;  // inside the last data chunk or its checksum
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int width, height;
        PNGBandsResult expected;
    } cases[] = {
        {"colour without alpha", encodedAs(PNG_FORMAT_RGB), kWidth, kHeight, PNGBandsResult::NotBanded},
        {"sixteen bits a channel", encodedAs(PNG_FORMAT_LINEAR_RGB_ALPHA), kWidth, kHeight, PNGBandsResult::NotBanded},
        {"grey", encodedAs(PNG_FORMAT_GA), kWidth, kHeight, PNGBandsResult::NotBanded},
        {"another size than asked", ours, kWidth, kHeight + 1, PNGBandsResult::NotBanded},
        {"not a PNG", std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, kWidth, kHeight,
         PNGBandsResult::NotBanded},
        {"cut off two thirds in", cut, kWidth, kHeight, PNGBandsResult::Damaged},
        {"a damaged last data chunk", lastCrcWrong, kWidth, kHeight, PNGBandsResult::Damaged},
    };
    for (const Case& c : cases) {
        int handedOut = 0;
        const auto result =
            readPNGInBands(c.bytes, c.width, c.height, 4, [&](int, int count, std::uint8_t*) { handedOut += count; });
        if (c.expected == PNGBandsResult::Damaged) EXPECT_NE(result, PNGBandsResult::Read) << c.what;
        else EXPECT_EQ(result, c.expected) << c.what;
        if (c.expected == PNGBandsResult::NotBanded) {
            EXPECT_EQ(handedOut, 0) << c.what;
            EXPECT_FALSE(pngReadsInBands(c.bytes, c.width, c.height)) << c.what;
        }
        EXPECT_FALSE(checkPNGInBands(c.bytes, c.width, c.height)) << c.what;
        // Damaged data is damaged for the whole decode too, which has the last word.
        if (c.expected == PNGBandsResult::Damaged) EXPECT_FALSE(decodePNG(c.bytes)) << c.what;
    }
}

}  // namespace
}  // namespace lumigra
