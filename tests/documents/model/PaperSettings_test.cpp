// The paper value: reading its size string, its colour and grain fallbacks, and the
// images and engine values derived from it.

#include "documents/model/PaperSettings.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

TEST(PaperSettingsTest, SizeStrings) {
    // The native screen is shared by all paper values, so it is set before any size is read. Its
    // portrait 1668 x 2388 turns into the landscape 2388 x 1668 that unreadable sizes fall back
    // to.
    PaperSettings::setNativeScreen({1668, 2388, 2, false});
    struct Case {
        const char* text;
        int width, height, dpi;
    };
    const Case cases[] = {
        {"2048x1536x264", 2048, 1536, 264},
        {" 2048 X 1536 x 264 ", 2048, 1536, 264},  // spaces skipped, separator without case
        {"2048x1536", 2388, 1668, 240},            // two numbers: native, landscape
        {"2048x1536x264x1", 2388, 1668, 240},      // trailing text
        {"<<native>>", 2388, 1668, 240},
        {"wide", 2388, 1668, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int w = 0, h = 0, dpi = 0;
        PaperSettings::settingsWithSize(c.text).getWidthHeightDPI(&w, &h, &dpi);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(dpi, c.dpi);
    }
    PaperSettings::setNativeScreen({1170, 2532, 3, true});
    EXPECT_EQ(PaperSettings().size().width, 1170);  // phones draw in portrait
    EXPECT_EQ(PaperSettings().size().height, 2532);
    // Put back to the default value, as the setting is static and would carry over into later
    // tests in the same process.
    PaperSettings::setNativeScreen({});
}

TEST(PaperSettingsTest, DefaultsEqualityAndFallbacks) {
    auto a = PaperSettings::settingsWith(std::nullopt, std::nullopt, std::nullopt);
    auto b = PaperSettings::settingsWith(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(a.coreSize(), "<<native>>");
    EXPECT_EQ(a.coreColor(), "#ffffff");
    EXPECT_EQ(a.coreGrain(), "<<none>>");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a.isColorEqual(PaperSettings::settingsWithColor("#FFFFFF")));  // raw strings compare

    // The word red is no hex string, so the colour falls back to white; the missing grain still
    // yields a file name but no image.
    auto red = PaperSettings::settingsWith("4x2x72", "red", "missing.paper.png");
    EXPECT_EQ(colorHexString(red.color()), "#ffffff");
    EXPECT_FALSE(red.grainImage());
    EXPECT_EQ(red.layerBackgroundFileName(), "papers/missing.paper.png");
    RasterImage image = red.layerImage();
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba, RasterImage::filled(4, 2, 255, 255, 255).rgba);
    // A grain name that climbs out of its folder gives no image.
    EXPECT_FALSE(PaperSettings::settingsWithGrain("../../etc/passwd").grainImage());
    EXPECT_FALSE(PaperSettings().layerBackgroundFileName());

    // Pixels are stored as red, green, blue, alpha, with the paper fully opaque: #102030 gives 10
    // 20 30 ff.
    auto coloured = PaperSettings::settingsWith("3x1x72", "#102030", std::nullopt).layerImage();
    EXPECT_EQ(std::vector<std::uint8_t>(coloured.rgba.begin(), coloured.rgba.begin() + 4),
              (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0xff}));
    // Fractions are cut, not rounded: 264.99 becomes 264.
    EXPECT_EQ(PaperSettings::paperSizeString(2048.9, 1536.2, 264.99), "2048x1536x264");
}

}  // namespace
}  // namespace lumigra
