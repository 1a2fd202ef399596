/*
 * Tests conversion between colours and hex text or packed ARGB values, the luma and hue figures,
 * the dark and light judgements, and the ordering used for palettes. Most checks compare against
 * numbers that can be worked out by hand from the channels. Pattern colours get separate treatment
 * because they have no components: printing falls back to an average, while the luma query reports
 * failure.
 */
#include "common/ColorExpectations.h"
#include "ui/graphics/ColorUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using lumigra::ColorUtils;
using lumigra::platform::Color;

using lumigra::testing::expectRGBA;

TEST(ColorUtils, HexStringsParseWithTheScannerRules) {
    // A value of 0 marks text that must be refused. It cannot clash with a parsed colour, since
    // those are opaque and have ff in the top byte.
    struct Case { const char* text; uint32_t argb; } accepted[] = {
        {"#FF8000", 0xffff8000}, {"ff8000", 0xffff8000}, {"0xff8000", 0xffff8000},
        {"#0Xff8000", 0xffff8000},
        {"#ff800080", 0xff800080},   // only the low 24 bits count
        {"#ff80", 0xff00ff80},       // no shorthand
        {"#1", 0xff000001}, {" #ff8000", 0},  // '#' is only skipped when it leads: see below
        {"#ff8000 \n", 0xffff8000},  // trailing white space is not significant
        {"#123456789", 0xffffffff},  // overlong numbers saturate
    };
    for (const auto& c : accepted) {
        auto color = ColorUtils::colorWithHexString(c.text);
        if (c.argb == 0) {
            EXPECT_FALSE(color) << c.text;
            continue;
        }
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(ColorUtils::value(*color), c.argb) << c.text;
    }
    // These fail because no hex digit follows the prefix or because text is left after the number;
    // a space inside the digits ends the number.
    for (const char* bad : {"#gg0000", "", "#", "#ff 80", "0x", "#ff8000z", "--1"})
        EXPECT_FALSE(ColorUtils::colorWithHexString(bad)) << bad;
}

TEST(ColorUtils, PrintsHexAndArgb) {
    EXPECT_EQ(ColorUtils::hexString(Color::white()), "#ffffff");
    // 0.5 x 255 = 127.5 rounds up to 128, hex 80. Alpha 0.2 is left out of the text.
    EXPECT_EQ(ColorUtils::hexString(Color::rgb(0.5, 0, 1, 0.2)), "#8000ff");
    EXPECT_EQ(ColorUtils::value(Color::rgb(1, 0, 0)), 0xffff0000u);
    // The top byte is alpha: 0x80 is 128, so the colour is black at 128/255.
    expectRGBA(ColorUtils::colorWithValue(0x80000000), 0, 0, 0, 128 / 255.0);
    // A pattern colour has no components of its own and is printed by its average.
    QImage tile(2, 2, QImage::Format_RGBA8888_Premultiplied);
    // With every pixel the same blue, the average is exactly that blue.
    tile.fill(QColor(0, 0, 255));
    auto pattern = std::make_shared<lumigra::platform::ColorPattern>();
    pattern->tile = tile;
    pattern->step = {2, 2};
    Color patterned = Color::withPattern(pattern);
    EXPECT_FALSE(patterned.hasRGB());
    EXPECT_EQ(ColorUtils::hexString(patterned), "#0000ff");
    double luma;
    // The call must return false for a pattern; the three null outputs are allowed.
    EXPECT_FALSE(ColorUtils::getLuma(patterned, &luma, nullptr, nullptr, nullptr));
}

TEST(ColorUtils, LumaChromaAndHue) {
    double y, cb, cr, a;
    ASSERT_TRUE(ColorUtils::getLuma(Color::rgb(1, 0, 0), &y, &cb, &cr, &a));
    // Luma of pure red is its weight, 0.299. The other two scale blue minus luma, 0 - 0.299, by
    // 0.492 and red minus luma, 1 - 0.299 = 0.701, by 0.877.
    EXPECT_NEAR(y, 0.299, 1e-12);
    EXPECT_NEAR(cb, -0.299 * 0.492, 1e-12);
    EXPECT_NEAR(cr, 0.701 * 0.877, 1e-12);
    EXPECT_TRUE(ColorUtils::getLuma(Color::rgb(1, 0, 0), nullptr, nullptr, nullptr, nullptr));
    double h, chroma, b;
    ASSERT_TRUE(ColorUtils::getHue(Color::rgb(0.3, 0.1, 0.2), &h, &chroma, &b, nullptr));
    EXPECT_NEAR(chroma, 0.2, 1e-12);
    EXPECT_NEAR(b, 0.3, 1e-12);
    // Red is the largest channel, so the hue is (0.1 - 0.2) / 0.2 = -0.5 sixths. Wrapping it round
    // the circle gives 5.5 / 6 = 11/12.
    EXPECT_NEAR(h, 11 / 12.0, 1e-12);
}

TEST(ColorUtils, DarkLightAndContrast) {
    // Dark and light are not opposites: mid-grey is neither, and neither is the deep red that
    // counts as a colour.
    struct Case { Color color; bool nearGrey, dark, light; } cases[] = {
        {Color::black(), true, true, false},
        {Color::white(), true, false, true},
        {Color::grey(0.5), true, false, false},
        {Color::rgb(0.3, 0, 0), false, false, false},
        {Color::rgb(0.1, 0, 0), true, true, false},  // too dark to count as a colour
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorUtils::isNearGrayscale(c.color), c.nearGrey) << c.color.hexRGB();
        EXPECT_EQ(ColorUtils::isDark(c.color), c.dark) << c.color.hexRGB();
        EXPECT_EQ(ColorUtils::isLight(c.color), c.light) << c.color.hexRGB();
    }
    EXPECT_EQ(ColorUtils::suggestedContrastColor(Color::white()), Color::black());
    // Mid-grey is not dark, yet it still gets white; only the white input gets black here.
    EXPECT_EQ(ColorUtils::suggestedContrastColor(Color::grey(0.5)), Color::white());
}

TEST(ColorUtils, DarkerLighterHighlightedAndGradient) {
    // Black is raised and white is lowered to the same mid-grey, so a pressed look shows on both.
    // Blue is darkened.
    expectRGBA(ColorUtils::highlightedDrawable(Color::black()), 0.5, 0.5, 0.5);
    expectRGBA(ColorUtils::highlightedDrawable(Color::white()), 0.5, 0.5, 0.5);
    expectRGBA(ColorUtils::highlightedDrawable(Color::rgb(0, 0, 1)), 0, 0, 0.5);
    // Half the distance to full is added to the red: 0.4 + 0.5 x 0.6 = 0.7. The zero channels stay
    // zero, so this is not a mix with white, and alpha is kept.
    expectRGBA(ColorUtils::colorByLightening(Color::rgb(0.4, 0, 0, 0.5), 0.5), 0.7, 0, 0, 0.5);
    expectRGBA(ColorUtils::gradientTo(Color::black(), Color::white(), 0.25), 0.25, 0.25, 0.25);
    // Extrapolating gives 0 + 2 x 1 = 2 for the channels and 1 + 2 x (0 - 1) = -1 for alpha.
    expectRGBA(ColorUtils::gradientTo(Color::black(), Color::grey(1, 0), 2), 2, 2, 2, -1);  // t is not clamped
}

TEST(ColorUtils, PaletteOrderPutsColoursByHueThenGreysByBrightness) {
    std::vector<Color> colors = {Color::rgb(1, 0, 0), Color::white(), Color::rgb(0, 0, 1), Color::black(),
                                 Color::rgb(0, 1, 0)};
    auto compare = ColorUtils::comparator();
    // The comparator is three-way, but std::stable_sort wants a strict "comes before", hence the
    // test for a negative result.
    std::stable_sort(colors.begin(), colors.end(), [&](const Color& a, const Color& b) { return compare(a, b) < 0; });
    std::vector<std::string> order;
    for (const auto& c : colors) order.push_back(ColorUtils::hexString(c));
    EXPECT_EQ(order, (std::vector<std::string>{"#ff0000", "#00ff00", "#0000ff", "#ffffff", "#000000"}));
    // Same hue: brighter first, then more chromatic first.
    EXPECT_LT(ColorUtils::compare(Color::rgb(1, 0, 0), Color::rgb(0.5, 0, 0)), 0);
    EXPECT_LT(ColorUtils::compare(Color::rgb(1, 0, 0), Color::rgb(1, 0.5, 0.5)), 0);
    // Equal colours must compare as zero, or the sort above would lose its strict ordering.
    EXPECT_EQ(ColorUtils::compare(Color::rgb(1, 0, 0), Color::rgb(1, 0, 0)), 0);
}
