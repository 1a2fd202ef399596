// A CMYK JPEG (as print software and ImageMagick write them) opens as an image, in the
// colours ImageMagick itself reads from it.

#include "common/ExternalTool.h"
#include "documents/support/DocumentTestSupport.h"

#include "documents/codec/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumigra {
namespace {

// Has ImageMagick write small CMYK JPEGs and turn each back into raw sRGB bytes, then compares
// those with what decodeImageFile gives for the same file, channel by channel. ImageMagick's own
// reading is the reference, so no expected colours are written down here.
TEST(CmykJpeg, DecodesToTheColoursImageMagickReads) {
    testing::TemporaryFolder folder;
    struct Case {
        const char* name;
        const char* source;  // ImageMagick's image before it turns to CMYK
    };
    const Case cases[] = {
        {"red.jpg", "-size 8x8 xc:red"},
        {"gradient.jpg", "-size 16x16 gradient:'rgb(250,200,20)-rgb(20,60,140)'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = (folder / c.name).string();
        auto made = testing::runCommand(std::string("convert ") + c.source + " -colorspace CMYK " +
                                        testing::shellQuoted(path));
        ASSERT_EQ(made.exitCode, 0) << made.output;
        // Guards the premise: had the conversion left an RGB file, the comparison below could pass
        // without touching CMYK decoding.
        auto kind = testing::runCommand("identify -format %[colorspace] " + testing::shellQuoted(path));
        ASSERT_EQ(kind.output, "CMYK");
        auto theirs = testing::runCommand("convert " + testing::shellQuoted(path) + " -colorspace sRGB -depth 8 rgb:-");
        ASSERT_EQ(theirs.exitCode, 0);

        const auto bytes = testing::readBytes(path);
        ImageFileResult decoded = decodeImageFile(bytes);
        ASSERT_TRUE(decoded.image) << decoded.reason;
        const RasterImage& image = *decoded.image;
        // The raw output has no header, so its length checks the decoded dimensions too: 16 x 16
        // pixels give 768 bytes.
        ASSERT_EQ(theirs.output.size(), static_cast<std::size_t>(image.width) * image.height * 3);
        int worst = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int channel = 0; channel < 3; ++channel) {
                    // Plain char may be signed, where a byte of 200 would read as -56 and spoil
                    // the difference.
                    const auto expected = static_cast<unsigned char>(theirs.output[(y * image.width + x) * 3 + channel]);
                    worst = std::max(worst, std::abs(image.pixel(x, y)[channel] - expected));
                }
        EXPECT_LE(worst, 2);
        EXPECT_EQ(image.pixel(0, 0)[3], 255);
    }
}

}  // namespace
}  // namespace lumigra
