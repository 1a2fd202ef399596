// PNG chunks that claim more than the file holds: refused before libpng buffers them,
// and never read at all where only the picture's size is wanted.

#include "common/HostileFiles.h"
#include "documents/codec/ImageFile.h"
#include "documents/codec/PNGBands.h"
#include "documents/codec/RasterImage.h"
#include "engine/textures/PngChunks.h"
#include "engine/textures/PngDecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumigra {
namespace {

TEST(PNGChunks, AChunkClaimingTwoGigabytesIsRefusedAndTheSizeStillRead) {
    const auto sound = encodePNG(RasterImage::filled(4, 4, 10, 20, 30));
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "vpAg", "IDAT"}) {
        SCOPED_TRACE(type);
        const auto png = testing::pngWithChunkClaiming(sound, type);
        ASSERT_LT(png.size(), 200u);
        EXPECT_FALSE(pngChunksFitInData(png.data(), png.size()));
        EXPECT_FALSE(decodePNG(png));
        EXPECT_EQ(pngDecode(png.data(), png.size()).width, 0u);
        EXPECT_EQ(readPNGInBands(png, 4, 4, 2, [](int, int, std::uint8_t*) {}), PNGBandsResult::NotBanded);
        EXPECT_FALSE(decodeImageFile(png).image);
        // The size comes from the header alone, as it does for any picture.
        EXPECT_EQ(pngSize(png), (std::pair{4, 4}));
        EXPECT_EQ(imageFileSize(png), (std::pair{4, 4}));
    }
}

TEST(PNGChunks, ChunksThatFitAreReadAndUnneededOnesSkipped) {
    const auto sound = encodePNG(RasterImage::filled(4, 4, 10, 20, 30));
    // A real text chunk of 100 KB: within the file, skipped unread by our decoders.
    const auto withText = testing::pngWithChunkClaiming(sound, "tEXt", 100000, "Comment" + std::string(1, '\0') +
                                                                                std::string(100000 - 8, 'x'));
    EXPECT_TRUE(pngChunksFitInData(withText.data(), withText.size()));
    auto decoded = decodePNG(withText);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, RasterImage::filled(4, 4, 10, 20, 30).rgba);
    EXPECT_EQ(pngDecode(withText.data(), withText.size()).width, 4u);
    EXPECT_EQ(readPNGInBands(withText, 4, 4, 2, [](int, int, std::uint8_t*) {}), PNGBandsResult::Read);

    // A header cut short or with a spoilt checksum gives no size.
    auto spoilt = sound;
    spoilt[20] ^= 1;
    EXPECT_FALSE(pngSize(spoilt));
    EXPECT_FALSE(pngSize(std::vector<std::uint8_t>(sound.begin(), sound.begin() + 30)));
}

}  // namespace
}  // namespace lumigra
