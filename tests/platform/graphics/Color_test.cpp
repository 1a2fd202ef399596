#include "platform/graphics/Color.h"
#include "platform/graphics/NamedColors.h"
#include "platform/graphics/ResourceRoot.h"

#include <gtest/gtest.h>

#include <cmath>

using lumigra::platform::Appearance;
using lumigra::platform::Color;
using lumigra::platform::NamedColors;

TEST(Color, HexFormsRoundTripAndRejectOtherShapes) {
    auto c = Color::fromHex("#80ff4020");
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->alpha(), 128 / 255.0);
    EXPECT_EQ(c->hexARGB(), "#80ff4020");
    EXPECT_EQ(c->hexRGB(), "#ff4020");
    EXPECT_EQ(Color::fromHex("#FF4020")->hexARGB(), "#ffff4020");
    for (const char* bad : {"", "ff4020", "#ff402", "#ff40201", "#gg4020", "#ff4020 "})
        EXPECT_FALSE(Color::fromHex(bad)) << bad;
    // Out-of-range and non-finite components are held to a byte.
    EXPECT_EQ(Color::rgb(1.5, -0.2, std::nan(""), 1).hexRGB(), "#ff0000");
}

TEST(Color, HsbMatchesTheUsualConversionBothWays) {
    struct Case { double r, g, b, h, s, v; } cases[] = {
        {1, 0, 0, 0, 1, 1}, {0, 1, 0, 1 / 3.0, 1, 1}, {0, 0, 1, 2 / 3.0, 1, 1},
        {1, 0, 1, 5 / 6.0, 1, 1}, {0.5, 0.5, 0.5, 0, 0, 0.5}, {0.3, 0, 0, 0, 1, 0.3},
    };
    for (const auto& k : cases) {
        double h, s, v;
        ASSERT_TRUE(Color::rgb(k.r, k.g, k.b).getHSB(&h, &s, &v, nullptr));
        EXPECT_NEAR(h, k.h, 1e-12);
        EXPECT_NEAR(s, k.s, 1e-12);
        EXPECT_NEAR(v, k.v, 1e-12);
        Color back = Color::hsb(k.h, k.s, k.v);
        EXPECT_NEAR(back.red(), k.r, 1e-12);
        EXPECT_NEAR(back.green(), k.g, 1e-12);
        EXPECT_NEAR(back.blue(), k.b, 1e-12);
    }
}

TEST(NamedColors, ResolveLightAndDarkAndRefuseDamagedTables) {
    auto table = NamedColors::parse(R"({"accent": {"light": "#102030", "dark": "#80405060"},
                                        "plain": {"light": "#ffffff"}})");
    ASSERT_TRUE(table);
    auto accent = table->color("accent");
    ASSERT_TRUE(accent);
    EXPECT_EQ(accent->resolved(Appearance::light).hexARGB(), "#ff102030");
    EXPECT_EQ(accent->resolved(Appearance::dark).hexARGB(), "#80405060");
    EXPECT_EQ(table->color("plain")->resolved(Appearance::dark).hexRGB(), "#ffffff");
    EXPECT_FALSE(table->color("missing"));

    std::string error;
    for (const char* bad : {"[1]", "{\"a\": {\"light\": \"blue\"}}", "{\"a\": {\"light\": \"#000000\", \"dark\": 3}}", "{"}) {
        EXPECT_FALSE(NamedColors::parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(NamedColors, TheShippedTableLoads) {
    std::string error;
    auto table = NamedColors::load(lumigra::platform::graphicsResourceRoot() / "colors" / "named-colors.json", &error);
    ASSERT_TRUE(table) << error;
    EXPECT_TRUE(lumigra::platform::namedColor("accent"));
}
