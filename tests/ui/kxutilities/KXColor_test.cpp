/*
 * Checks conversion between colours and hex text, construction from 0-255 and degree/percent
 * values, and relative adjustment of hue, saturation, brightness and alpha. Adjusted colours are
 * read back as fractions from 0 to 1, although the changes to hue, saturation and brightness are
 * given in degrees and percent.
 */
#include "common/ColorExpectations.h"
#include "ui/kxutilities/KXColor.h"

#include <gtest/gtest.h>

#include <cmath>

using lumigra::kx::KXColor;
using lumigra::platform::Color;

using lumigra::testing::expectRGBA;

TEST(KXColor, HexRepresentationAndReading) {
    EXPECT_EQ(KXColor::hexRepresentation(Color::white()), "#FFFFFF");
    EXPECT_EQ(KXColor::hexRepresentation(Color::grey(1, 0.5)), "#FFFFFF80");
    EXPECT_EQ(KXColor::hexRepresentation(Color::black()), "#000000");

    expectRGBA(*KXColor::colorFromHex("#FF0000"), 1, 0, 0);
    expectRGBA(*KXColor::colorFromHex("#FF000080"), 1, 0, 0, 128 / 255.0);
    // Reading stops at the G, and the value so far, 0x12, is used as the whole number, so it lands
    // in the lowest byte, blue.
    expectRGBA(*KXColor::colorFromHex("#12G456"), 0, 0, 0x12 / 255.0);
    for (const char* bad : {"FF0000", "#FFF", "#GGGGGG", "#", "#FF00000"}) EXPECT_FALSE(KXColor::colorFromHex(bad)) << bad;
    for (const char* text : {"#12345678", "#ABCDEF01", "#000000FE"})
        EXPECT_EQ(KXColor::hexRepresentation(*KXColor::colorFromHex(text)), text);
    EXPECT_EQ(KXColor::hexRepresentation(*KXColor::colorFromHex("#ABCDEFFF")), "#ABCDEF");
}

TEST(KXColor, ConstructorsAndAdjustment) {
    expectRGBA(KXColor::colorFromRGB255(255, 51, 0, 0.5), 1, 0.2, 0, 0.5);
    expectRGBA(KXColor::colorFromHSBDegrees(120, 100, 50, 1), 0, 0.5, 0);

    Color base = KXColor::colorFromHSBDegrees(350, 50, 50, 0.4);
    double h, s, b, a;
    // Both sums leave their range and are clamped: 50 + 80 percent to 100, and alpha 0.4 - 1 to 0.
    KXColor::adjustedColor(base, 0, 80, 0, -1).getHSB(&h, &s, &b, &a);
    EXPECT_NEAR(s, 1, 1e-9);
    EXPECT_NEAR(a, 0, 1e-9);
    KXColor::adjustedColor(base, 20, 0, 0, 0).getHSB(&h, &s, &b, &a);
    EXPECT_NEAR(h, 10 / 360.0, 1e-9);  // 370 degrees come round to 10
    KXColor::adjustedColor(base, 0, 0, 0.7, 0).getHSB(&h, &s, &b, &a);
    EXPECT_NEAR(b, 0.5, 1e-9);  // 50.7 percent is cut to 50
    KXColor::adjustedColor(base, std::nan(""), 0, 0, 0).getHSB(&h, &s, &b, &a);
    EXPECT_NEAR(h, 350 / 360.0, 1e-9);
}
